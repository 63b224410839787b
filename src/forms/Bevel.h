#pragma once
// A separating line in the style's border colour or an etched frame around a group of
// controls, one pixel wide at 96 DPI and scaled with the form.
#include <windows.h>

#include "forms/Controls.h"

enum class TBevelShape {
  HorizontalLine,  // along the middle of the bounds
  VerticalLine,    // likewise
  EtchedFrame,     // along the edges of the bounds: a border line with a light one inside
};

struct TBevelArgs {
  TBounds Bounds{};
  TBevelShape Shape = TBevelShape::HorizontalLine;
  TControl* Parent = nullptr;
};

class TBevel : public TCustomControl {
public:
  TBevel(TForm& Form, const TBevelArgs& Args);

private:
  void Paint(HDC DC, const RECT& Client) override;

  TBevelShape FShape;
};
