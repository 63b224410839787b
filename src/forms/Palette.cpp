/*
 * Turns each colour into one luminance, then divides the lighter by the darker.
 */
#include "forms/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance of an sRGB colour.
double Luminance(uint32_t Rgb) {
  const auto channel = [](uint32_t Value) {
    const double c = Value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((Rgb >> 16) & 0xFF) + 0.7152 * channel((Rgb >> 8) & 0xFF) + 0.0722 * channel(Rgb & 0xFF);
}

}  // namespace

double ContrastRatio(uint32_t A, uint32_t B) {
  const double la = Luminance(A), lb = Luminance(B);
  // The order of A and B does not matter; black and white give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
