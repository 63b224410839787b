/*
 * Paints a bevel as filled rectangles, with no pen: one for a line, and four for each of the two
 * outlines of the etched frame.
 */
#include "forms/Bevel.h"

#include <algorithm>

#include "forms/FormStyle.h"

TBevel::TBevel(TForm& Form, const TBevelArgs& Args)
    : TCustomControl(Form, {.Bounds = Args.Bounds, .Parent = Args.Parent}), FShape(Args.Shape) {}

void TBevel::Paint(HDC DC, const RECT& Client) {
  TCustomControl::Paint(DC, Client);
  const int width = std::max(Scale(1), 1);
  const TBrush border(CreateSolidBrush(StyleColor(TStyleColor::Border)));
  const auto fill = [&](const RECT& Rect, const TBrush& Brush) { FillRect(DC, &Rect, Brush.Get()); };
  switch (FShape) {
    case TBevelShape::HorizontalLine: {
      // Centres the line: a client height of 20 and a width of 2 give top 9, so rows 9 and 10 are
      // filled.
      const LONG top = (Client.bottom - width) / 2;
      fill({0, top, Client.right, top + width}, border);
      break;
    }
    case TBevelShape::VerticalLine: {
      const LONG left = (Client.right - width) / 2;
      fill({left, 0, left + width, Client.bottom}, border);
      break;
    }
    case TBevelShape::EtchedFrame: {
      // The system's etched edge: a shadow line, and a light one a line further in and
      // down. The light one is the fields' colour, white under the system style.
      const TBrush light(CreateSolidBrush(StyleColor(TStyleColor::Field)));
      const auto outline = [&](const RECT& Rect, const TBrush& Brush) {
        fill({Rect.left, Rect.top, Rect.right, Rect.top + width}, Brush);
        fill({Rect.left, Rect.bottom - width, Rect.right, Rect.bottom}, Brush);
        fill({Rect.left, Rect.top, Rect.left + width, Rect.bottom}, Brush);
        fill({Rect.right - width, Rect.top, Rect.right, Rect.bottom}, Brush);
      };
      // The light outline goes first, so that the border colour wins where the two cross. In a 100
      // by 50 area with width 1, light fills rows 1 and 49, border rows 0 and 48.
      outline({width, width, Client.right, Client.bottom}, light);
      outline({0, 0, Client.right - width, Client.bottom - width}, border);
      break;
    }
  }
}
