#include "controls/GraphicsSpeedButtonEx.h"

#include "platform/win32/WideText.h"

namespace {

constexpr int PictureLeft = 5;  // at 96 DPI, as every position below

}  // namespace

void TGraphicsSpeedButtonEx::SetImage(const TGPBitmap* Image) {
  FPicture.SetImage(Image);
  Invalidate();
}

void TGraphicsSpeedButtonEx::SetTitle(std::u16string_view Title) {
  FTitle = Title;
  SetTitleText(Title);
  Invalidate();
}

void TGraphicsSpeedButtonEx::Paint(HDC DC, const RECT& Client) {
  TSpeedButton::Paint(DC, Client);
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Form().Dpi());
  const int width = FPicture.Width(), height = FPicture.Height();
  const TGPBitmap* picture = Enabled() ? FPicture.Image() : FPicture.Disabled();
  // The picture's height is read below, so null has to be caught here and not left to DrawPicture.
  if (picture != nullptr) {
    // Centred by the height of the picture drawn, at the size of the button's own.
    const int top = (Bounds().Height - static_cast<int>(picture->Height())) / 2;
    DrawPicture(graphics, picture, PictureLeft, static_cast<float>(top), static_cast<float>(width),
                static_cast<float>(height));
  }
  if (FTitle.empty()) return;

  // 0x7F is 127 of 255, about half opaque. The OR fades the text only if ButtonTextColor() leaves
  // the top byte zero.
  const Gdiplus::ARGB alpha = Enabled() ? 0xFF000000u : 0x7F000000u;
  const Gdiplus::SolidBrush brush(Gdiplus::Color(alpha | ButtonTextColor()));
  // With a picture 16 wide on a button 100 wide the title starts at 21 and has 79 units; without a
  // picture it starts at 5.
  const Gdiplus::RectF layout(static_cast<float>(width + PictureLeft), 0,
                              static_cast<float>(Bounds().Width - PictureLeft - width),
                              static_cast<float>(Bounds().Height - 1));
  Gdiplus::StringFormat format;
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  const std::wstring title = ToWide(FTitle);
  graphics.DrawString(title.c_str(), static_cast<INT>(title.size()), &DrawingTools().SmallFont(), layout, &format,
                      &brush);
}
