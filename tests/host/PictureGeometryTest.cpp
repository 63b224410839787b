/*
 * Runs a table of control and picture sizes through FitFramedPicture and compares the position and
 * size it returns, which keep a border of one unit on each side of the control.
 */
#include "resources/PictureGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureGeometry, FitsThePictureInsideTheFrame) {
  const struct {
    const char* name;
    int controlWidth, controlHeight, pictureWidth, pictureHeight;
    TPictureRect expected;
  } cases[] = {
      {"a small picture keeps its size, centred", 40, 30, 16, 16, {12, 7, 16, 16}},
      {"centring may fall between pixels", 41, 30, 16, 15, {12.5f, 7.5f, 16, 15}},
      {"a picture as large as the inner area fills it", 26, 26, 24, 24, {1, 1, 24, 24}},
      {"one unit too wide is shrunk to the inner width", 26, 26, 25, 24, {1, 1.48f, 24, 23.04f}},
      {"a wide picture touches the left and right sides", 42, 42, 100, 50, {1, 11, 40, 20}},
      {"a tall picture touches the top and bottom", 42, 42, 50, 100, {11, 1, 20, 40}},
      {"a square picture in a square control fills it", 34, 34, 64, 64, {1, 1, 32, 32}},
      {"a wide control takes a large square picture by its height", 60, 20, 40, 40, {21, 1, 18, 18}},
      // The side is chosen on the full control size: 100 * 9 <= 10 * 100 counts as tall,
      // so the full inner height of 98 makes it 8.82 wide in an inner width of 8.
      {"the choice of side uses the full control size", 10, 100, 9, 100, {0.59f, 1, 8.82f, 98}},
      {"an empty picture draws nothing", 40, 40, 0, 0, {}},
      {"a control without an inner area draws nothing", 2, 40, 16, 16, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Traced for a 26 by 26 control and a 25 by 24 picture: the inner width of 24 scales by 0.96,
    // so the height is 23.04 and the top lies at (26 - 23.04) / 2 = 1.48.
    const TPictureRect fit = FitFramedPicture(c.controlWidth, c.controlHeight, c.pictureWidth, c.pictureHeight);
    // Values such as 1.48 have no exact binary form, so a tolerance replaces equality.
    EXPECT_NEAR(fit.X, c.expected.X, 1e-4);
    EXPECT_NEAR(fit.Y, c.expected.Y, 1e-4);
    EXPECT_NEAR(fit.Width, c.expected.Width, 1e-4);
    EXPECT_NEAR(fit.Height, c.expected.Height, 1e-4);
  }
}

}  // namespace
