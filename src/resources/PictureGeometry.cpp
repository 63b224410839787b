/*
 * Computes where a picture goes inside a framed control: it centres or shrinks the picture within
 * the inner area first and adds the frame's offset last.
 */
#include "resources/PictureGeometry.h"

TPictureRect FitFramedPicture(int ControlWidth, int ControlHeight, int PictureWidth, int PictureHeight) {
  const int innerWidth = ControlWidth - 2;
  const int innerHeight = ControlHeight - 2;
  if (PictureWidth <= 0 || PictureHeight <= 0 || innerWidth <= 0 || innerHeight <= 0) return {};

  const auto iw = static_cast<float>(PictureWidth);
  const auto ih = static_cast<float>(PictureHeight);
  const auto aw = static_cast<float>(innerWidth);
  const auto ah = static_cast<float>(innerHeight);
  TPictureRect fit;
  // A 102 by 52 control has an inner area of 100 by 50. A 200 by 50 picture is too wide, and 52 *
  // 200 exceeds 102 * 50, so it becomes 100 by 25 at (1, 13.5).
  if (PictureWidth <= innerWidth && PictureHeight <= innerHeight) {
    fit = {(aw - iw) / 2, (ah - ih) / 2, iw, ih};
  } else if (static_cast<long long>(ControlHeight) * PictureWidth <=
             static_cast<long long>(ControlWidth) * PictureHeight) {
    const float width = ah * iw / ih;  // taller than the control: full inner height
    fit = {(aw - width) / 2, 0, width, ah};
  } else {
    const float height = aw * ih / iw;  // wider: full inner width
    fit = {0, (ah - height) / 2, aw, height};
  }
  // Inside the frame.
  fit.X += 1;
  fit.Y += 1;
  return fit;
}
