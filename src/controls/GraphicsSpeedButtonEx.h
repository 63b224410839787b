#pragma once
// An image-and-title button: the picture near the left edge and a title beside it, in the
// style's button-text colour (faded while disabled). The picture belongs to the shared
// image set; the greyed copy for the disabled look is the button's own.
#include <string>
#include <string_view>

#include "controls/ButtonPicture.h"
#include "controls/SpeedButton.h"

class TGraphicsSpeedButtonEx : public TSpeedButton {
public:
  TGraphicsSpeedButtonEx(TForm& Form, const TSpeedButtonArgs& Args) : TSpeedButton(Form, Args) {}

  // Also forgets the greyed copy.
  void SetImage(const TGPBitmap* Image);
  void SetTitle(std::u16string_view Title);
  const std::u16string& Title() const { return FTitle; }
  // The greyed copy made so far (null before the first disabled paint).
  const TGPBitmap* DisableImage() const { return FPicture.DisabledSoFar(); }

protected:
  void Paint(HDC DC, const RECT& Client) override;

private:
  TButtonPicture FPicture;
  std::u16string FTitle;
};
