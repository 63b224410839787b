/*
 * Holds a button's picture and greys a copy of it the first time a disabled look is asked for and
 * none is there.
 */
#include "controls/ButtonPicture.h"

void TButtonPicture::SetImage(const TGPBitmap* Image) {
  FImage = Image;
  FDisabled = nullptr;
  FGrey.reset();
}

const TGPBitmap* TButtonPicture::Disabled() {
  if (FDisabled == nullptr && FImage != nullptr) {
    // FGrey owns the copy and FDisabled only points at it, so SetImage must clear both.
    FGrey = MakeGreyImage(*FImage);
    FDisabled = FGrey.get();
  }
  return FDisabled;
}

void DrawPicture(Gdiplus::Graphics& Graphics, const TGPBitmap* Picture, float X, float Y, float Width, float Height) {
  if (Picture == nullptr || Picture->Empty()) return;
  Graphics.DrawImage(Picture->Get(), X, Y, Width, Height);
}
