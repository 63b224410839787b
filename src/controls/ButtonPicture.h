#pragma once
// The picture of an image button and its disabled look. The pictures belong to the shared
// image set and are only pointed to; the one bitmap owned here is the greyed copy made the
// first time the disabled look is needed without a supplied one.
#include <memory>

#include "resources/win32/ImageResource.h"

class TButtonPicture {
public:
  // Forgets the disabled look: an own greyed copy is freed, a supplied picture let go of.
  void SetImage(const TGPBitmap* Image);
  // A disabled look supplied by the caller, who keeps it alive.
  void SetDisabledImage(const TGPBitmap* Image) { FDisabled = Image; }

  const TGPBitmap* Image() const { return FImage; }
  // The disabled look, greyed from the picture now when none is there yet; null without a picture.
  const TGPBitmap* Disabled();
  // The disabled look as it stands, without making one.
  const TGPBitmap* DisabledSoFar() const { return FDisabled; }
  // The picture's size, 0 × 0 without one.
  int Width() const { return FImage != nullptr ? static_cast<int>(FImage->Width()) : 0; }
  int Height() const { return FImage != nullptr ? static_cast<int>(FImage->Height()) : 0; }

private:
  const TGPBitmap* FImage = nullptr;
  const TGPBitmap* FDisabled = nullptr;  // supplied, or FGrey
  std::unique_ptr<TGPBitmap> FGrey;
};

// Draws Picture with its top left corner at (X, Y) at the given size; nothing for a null
// or empty picture.
void DrawPicture(Gdiplus::Graphics& Graphics, const TGPBitmap* Picture, float X, float Y, float Width, float Height);
