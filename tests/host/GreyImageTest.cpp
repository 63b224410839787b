#include "resources/GreyImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

TEST(GreyImage, PixelsBecomeHalfLumaPlus120WithAlphaKept) {
  const struct {
    uint32_t in;
    uint32_t out;
  } cases[] = {
      {0xFF000000, 0xFF787878},  // opaque black: the darkest grey, 120
      {0xFFFFFFFF, 0xFFF7F7F7},  // opaque white: the lightest, 247
      {0x00000000, 0x00787878},  // fully transparent stays transparent
      {0x80FFFFFF, 0x80F7F7F7},  // half-transparent keeps its alpha
      // One channel at a time tells the weights apart: green counts most, blue least.
      {0xFFFF0000, 0xFF9E9E9E},  // red   255 * 19595 >> 17 = 38
      {0xFF00FF00, 0xFFC2C2C2},  // green 255 * 38469 >> 17 = 74
      {0xFF0000FF, 0xFF868686},  // blue  255 *  7471 >> 17 = 14
      // The weighted sum is shifted once, not channel by channel (that would give 0x85).
      {0x7F102030, 0x7F868686},
  };
  for (const auto& c : cases) {
    char label[32];
    std::snprintf(label, sizeof label, "%08X", static_cast<unsigned>(c.in));
    EXPECT_EQ(GreyPixel(c.in), c.out) << label;
  }
}

TEST(GreyImage, GreysEveryPixelOfABuffer) {
  std::vector<uint32_t> pixels = {0xFF000000, 0x00FFFFFF, 0xFFFFFFFF};
  MakeGreyPixels(pixels);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF787878, 0x00F7F7F7, 0xFFF7F7F7}));
}

}  // namespace
