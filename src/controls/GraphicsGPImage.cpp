/*
 * Paints in layers: the parent's background, the optional frame, then the picture at the place and
 * size FitFramedPicture returns. SetImage keeps only the pointer and asks for a repaint, so the
 * picture must stay alive while the control shows it.
 */
#include "controls/GraphicsGPImage.h"

#include <uxtheme.h>

#include "controls/ButtonPicture.h"
#include "resources/PictureGeometry.h"

TGraphicsGPImage::TGraphicsGPImage(TForm& Form, const TGraphicsGPImageArgs& Args)
    : TCustomControl(Form, {.Bounds = Args.Bounds, .Parent = Args.Parent}), FNoBorder(Args.NoBorder) {}

void TGraphicsGPImage::SetImage(const TGPBitmap* Image) {
  FImage = Image;
  Invalidate();
}

void TGraphicsGPImage::Paint(HDC DC, const RECT&) {
  DrawThemeParentBackground(Handle(), DC, nullptr);  // what lies beneath, as for the buttons
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Form().Dpi());
  // In units of 96 DPI.
  const int width = Bounds().Width, height = Bounds().Height;
  if (!FNoBorder) {
    const Gdiplus::Pen frame(Gdiplus::Color(0xFFB8D6FB), 1.0f);
    // GDI+ draws the far edges at x + width and y + height: a control 100 wide passes 99, which
    // keeps the right edge inside.
    graphics.DrawRectangle(&frame, 0, 0, width - 1, height - 1);
  }
  if (FImage == nullptr) return;
  const TPictureRect fit = FitFramedPicture(width, height, static_cast<int>(FImage->Width()),
                                            static_cast<int>(FImage->Height()));
  DrawPicture(graphics, FImage, fit.X, fit.Y, fit.Width, fit.Height);
}
