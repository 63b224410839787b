#pragma once
// Where a framed picture lands in its control: kept free of the graphics library so that
// the fit can be checked on any machine.

// A rectangle in the control's units (positions and sizes may fall between pixels).
struct TPictureRect {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool operator==(const TPictureRect&) const = default;
};

// The picture's place inside a control that keeps a 1-unit frame on every side. A picture
// that fits the inner area keeps its own size, centred; a larger one is shrunk, keeping its
// aspect ratio, until it touches two opposite sides. Which sides it touches is decided on
// the control's full size, not the inner area, as the framed pictures always have, so a
// picture close to the control's shape may overhang the inner area by a fraction of a unit.
// An empty picture or a control without an inner area gets an empty rectangle.
TPictureRect FitFramedPicture(int ControlWidth, int ControlHeight, int PictureWidth, int PictureHeight);
