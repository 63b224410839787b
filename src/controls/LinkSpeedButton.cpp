#include "controls/LinkSpeedButton.h"

#include <cmath>

#include "platform/win32/WideText.h"
#include "forms/FormStyle.h"
#include "forms/ScopedWin.h"

namespace {

// At 96 DPI: where the title starts, and what the button adds to the title's size.
constexpr float TitleOffset = 3;
constexpr float TitleMargin = 7;

Gdiplus::ARGB LinkColor() {
  // The system style's links are plain blue, as they always were; a palette has its own.
  const bool ownBlue = CurrentFormStyle().Native && !OwnDrawingFollowsSystemColours();
  const COLORREF color = ownBlue ? RGB(0, 0, 255) : StyleColor(TStyleColor::Link);
  return Gdiplus::Color::MakeARGB(255, GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

TLinkSpeedButton::TLinkSpeedButton(TForm& Form, const TSpeedButtonArgs& Args) : TSpeedButton(Form, Args) {
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void TLinkSpeedButton::SetTitle(std::u16string_view Title) {
  if (Title == FTitle) return;
  FTitle = Title;
  SetTitleText(Title);
  // Measured at the form's DPI (text does not scale quite linearly), in units of 96 DPI.
  const TScreenDC screen;
  Gdiplus::Graphics graphics(screen.Get());
  PrepareGraphics(graphics, Form().Dpi());
  const std::wstring title = ToWide(FTitle);
  Gdiplus::RectF size;
  graphics.MeasureString(title.c_str(), static_cast<INT>(title.size()), &DrawingTools().TextFont(),
                         Gdiplus::PointF(0, 0), &size);
  TBounds bounds = Bounds();
  bounds.Width = static_cast<int>(std::lround(size.Width + TitleMargin));
  bounds.Height = static_cast<int>(std::lround(size.Height + TitleMargin));
  SetBounds(bounds);
  Invalidate();
}

void TLinkSpeedButton::Paint(HDC DC, const RECT& Client) {
  PaintBackground(DC);
  DrawEdge(DC, Client, Pressed() ? TEdge::Sunken : Hovered() ? TEdge::Raised : TEdge::Flat);
  if (FTitle.empty()) return;
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Form().Dpi());
  const Gdiplus::SolidBrush brush{Gdiplus::Color(LinkColor())};
  const std::wstring title = ToWide(FTitle);
  graphics.DrawString(title.c_str(), static_cast<INT>(title.size()), &DrawingTools().TextFont(),
                      Gdiplus::PointF(TitleOffset, TitleOffset), &brush);
  if (Hovered()) DrawUnderline(graphics, title, brush);
}

void TLinkSpeedButton::DrawUnderline(Gdiplus::Graphics& Graphics, const std::wstring& Title,
                                     const Gdiplus::Brush& Brush) const {
  // Drawn rather than left to an underlined font, which not every GDI+ renders.
  const Gdiplus::Font& font = DrawingTools().TextFont();
  Gdiplus::FontFamily family;
  font.GetFamily(&family);
  const INT style = font.GetStyle();
  const float baseline =
      TitleOffset + font.GetSize() * family.GetCellAscent(style) / static_cast<float>(family.GetEmHeight(style));
  // The glyphs' own width; the default layout puts them a sixth of the font's size in.
  Gdiplus::RectF glyphs;
  Graphics.MeasureString(Title.c_str(), static_cast<INT>(Title.size()), &font, Gdiplus::PointF(0, 0),
                         Gdiplus::StringFormat::GenericTypographic(), &glyphs);
  const float left = TitleOffset + font.GetSize() / 6;
  Graphics.FillRectangle(&Brush, left, baseline + 1, glyphs.Width, 1.0f);
}
