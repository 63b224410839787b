#pragma once
// An image button: a picture centred on a flat speed button, another picture while the
// pointer is over it, and a greyed look while disabled. The pictures belong to the shared
// image set; a null or empty picture draws nothing.
#include "controls/ButtonPicture.h"
#include "controls/SpeedButton.h"

class TGraphicsSpeedButton : public TSpeedButton {
public:
  TGraphicsSpeedButton(TForm& Form, const TSpeedButtonArgs& Args) : TSpeedButton(Form, Args) {}

  // Also forgets the disabled picture. The picture's size is the drawn size of all three.
  void SetImage(const TGPBitmap* Image);
  // Shown while the pointer is over the enabled button.
  void SetFireImage(const TGPBitmap* Image);
  // Shown while disabled instead of a greyed copy of the picture.
  void SetDisableImage(const TGPBitmap* Image);
  // The disabled look made or supplied so far (null before the first disabled paint).
  const TGPBitmap* DisableImage() const { return FPicture.DisabledSoFar(); }

protected:
  void Paint(HDC DC, const RECT& Client) override;

private:
  TButtonPicture FPicture;
  const TGPBitmap* FImageFire = nullptr;
};
