/*
 * Applies the grey rule to a pixel buffer, in place.
 */
#include "resources/GreyImage.h"

void MakeGreyPixels(std::span<uint32_t> pixels) {
  for (uint32_t& pixel : pixels) pixel = GreyPixel(pixel);
}
