#pragma once
// A framed picture: a picture of the shared image set shown at its own size, or shrunk to
// fit, inside an optional thin blue frame, over whatever lies beneath the control.
#include "resources/win32/ImageResource.h"
#include "forms/Controls.h"

struct TGraphicsGPImageArgs {
  TBounds Bounds{};
  bool NoBorder = false;
  TControl* Parent = nullptr;
};

class TGraphicsGPImage : public TCustomControl {
public:
  TGraphicsGPImage(TForm& Form, const TGraphicsGPImageArgs& Args);

  // A null or empty picture shows only the frame.
  void SetImage(const TGPBitmap* Image);

protected:
  void Paint(HDC DC, const RECT& Client) override;

private:
  bool FNoBorder;
  const TGPBitmap* FImage = nullptr;
};
