/*
 * Draws one picture centred over what TSpeedButton::Paint has drawn, chosen at each paint from the
 * enabled and hovered state. The setters only store a pointer and invalidate. Call SetDisableImage
 * after SetImage, which drops a disabled picture supplied earlier.
 */
#include "controls/GraphicsSpeedButton.h"

void TGraphicsSpeedButton::SetImage(const TGPBitmap* Image) {
  FPicture.SetImage(Image);
  Invalidate();
}

void TGraphicsSpeedButton::SetFireImage(const TGPBitmap* Image) {
  FImageFire = Image;
  Invalidate();
}

void TGraphicsSpeedButton::SetDisableImage(const TGPBitmap* Image) {
  FPicture.SetDisabledImage(Image);
  Invalidate();
}

void TGraphicsSpeedButton::Paint(HDC DC, const RECT& Client) {
  TSpeedButton::Paint(DC, Client);
  const TGPBitmap* picture = nullptr;
  // Disabled is tested first, so the hover picture can't appear on a disabled button.
  if (!Enabled()) {
    picture = FPicture.Disabled();
  } else if (Hovered() && FImageFire != nullptr) {
    picture = FImageFire;
  } else {
    picture = FPicture.Image();
  }
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Form().Dpi());
  // In units of 96 DPI; the drawn size is always the picture's, whichever look is shown.
  const int width = FPicture.Width(), height = FPicture.Height();
  // Integer halves keep whole units: a picture 16 wide on a button 33 wide starts at 8.
  DrawPicture(graphics, picture, static_cast<float>((Bounds().Width - width) / 2),
              static_cast<float>((Bounds().Height - height) / 2), static_cast<float>(width),
              static_cast<float>(height));
}
