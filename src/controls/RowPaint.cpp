#include "controls/RowPaint.h"

#include <string>

#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "forms/FormStyle.h"
#include "platform/win32/WideText.h"

namespace {

// COLORREF keeps red in its lowest byte and has no alpha, while Gdiplus::Color is ARGB, so the
// channels are taken apart: 0x000000FF (red) becomes 0xFFFF0000.
Gdiplus::Color Opaque(COLORREF Colour, BYTE Alpha = 255) {
  return Gdiplus::Color(Alpha, GetRValue(Colour), GetGValue(Colour), GetBValue(Colour));
}

Gdiplus::Color BrushColour(const Gdiplus::SolidBrush& Brush) {
  Gdiplus::Color colour;
  Brush.GetColor(&colour);
  return colour;
}

// The palette's colours, or the system's where the system style's own look gives way.
bool Palette() { return !CurrentFormStyle().Native || OwnDrawingFollowsSystemColours(); }

}  // namespace

bool OwnerPaintsRows() { return !ThemesEnabled() || Palette(); }

void PaintRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height, bool Selected) {
  if (!Palette()) {
    if (Selected) {
      DrawSelectedRowBackground(Graphics, X, Y, Width, Height);
    } else {
      DrawRowBackground(Graphics, X, Y, Width, Height);
    }
    return;
  }
  Gdiplus::SolidBrush field(Opaque(StyleColor(TStyleColor::Field)));
  // Filled for selected rows too, because the rounded highlight does not cover the rectangle: a
  // 200 by 40 row at (0, 0) gets a 198 by 38 shape at (1, 1).
  Graphics.FillRectangle(&field, X, Y, Width, Height);
  if (!Selected) return;
  // The same rounded shape as the system style's selected row, in the palette's colour.
  const auto path = RoundRectPath(X + 1, Y + 1, Width - 2, Height - 2);
  Gdiplus::SolidBrush highlight(Opaque(StyleColor(TStyleColor::Highlight)));
  Graphics.FillPath(&highlight, path.get());
}

Gdiplus::Color RowTextColor(bool Selected, bool Enabled) {
  const BYTE alpha = Enabled ? 255 : 128;
  if (!Palette()) {
    const TDrawingTools& tools = DrawingTools();
    // Disabled wins over selected here, whereas the palette keeps the selected colour and only
    // lowers its alpha to 128.
    if (!Enabled) return BrushColour(tools.DisabledTextBrush());
    return BrushColour(Selected ? tools.SelectedTextBrush() : tools.TextBrush());
  }
  return Opaque(StyleColor(Selected ? TStyleColor::HighlightText : TStyleColor::FieldText), alpha);
}

Gdiplus::Color RowDetailColor(bool Selected) {
  if (!Palette()) {
    return BrushColour(Selected ? DrawingTools().SelectedDetailBrush() : DrawingTools().DetailBrush());
  }
  return Opaque(StyleColor(Selected ? TStyleColor::HighlightText : TStyleColor::Link));
}

Gdiplus::Color RowSeparatorColor() {
  if (!Palette()) {
    Gdiplus::Color colour;
    DrawingTools().SeparatorPen().GetColor(&colour);
    return colour;
  }
  return Opaque(StyleColor(TStyleColor::Border));
}

void DrawRowPicture(Gdiplus::Graphics& Graphics, const TGPBitmap* Picture, float X, float Y) {
  if (Picture == nullptr || Picture->Empty()) return;
  // The explicit size keeps GDI+ from scaling the picture by its stored resolution.
  Graphics.DrawImage(Picture->Get(), X, Y, static_cast<float>(Picture->Width()), static_cast<float>(Picture->Height()));
}

void DrawRowText(Gdiplus::Graphics& Graphics, std::u16string_view Text, const Gdiplus::Font& Font, float X, float Y,
                 Gdiplus::Color Colour) {
  const std::wstring text = ToWide(Text);
  Gdiplus::SolidBrush brush(Colour);
  Graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &Font, Gdiplus::PointF(X, Y), &brush);
}

void DrawListHint(Gdiplus::Graphics& Graphics, std::u16string_view Text, const Gdiplus::RectF& Box) {
  const std::wstring text = ToWide(Text);
  Gdiplus::SolidBrush brush(RowDetailColor(false));
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &DrawingTools().TextFont(), Box, &format, &brush);
}
