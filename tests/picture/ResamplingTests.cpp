// Smooth resizing: area averages when shrinking, linear steps between centres when enlarging.
#include <gtest/gtest.h>

#include "support/PictureTestSupport.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

// Builds a bitmap one pixel high from the listed greys, left to right, writing each grey into all
// three channels so that any one channel reads it back.
Bitmap Row(std::initializer_list<std::uint8_t> greys) {
  Bitmap b(static_cast<std::int32_t>(greys.size()), 1);
  std::int32_t x = 0;
  for (std::uint8_t g : greys) b.setPixel(x++, 0, MakeColour(g, g, g));
  return b;
}

// Reading only red is enough because every picture this helper is used on was built from greys
// with equal channels.
std::uint8_t GreyAt(const Bitmap& b, std::int32_t x, std::int32_t y = 0) { return RedOf(b.pixel(x, y)); }

TEST(Resampling, TheSameSizeIsAPlainCopy) {
  const Bitmap source = test::CoordinatePicture(37, 11);
  // A same-size resample must give an equal bitmap.
  EXPECT_TRUE(ResampleBitmap(source, 37, 11) == source);
}

TEST(Resampling, ShrinkingAveragesTheCoveredArea) {
  // 4 x 2 to 2 x 1: each target pixel is the mean of a 2 x 2 block.
  Bitmap source(4, 2);
  const std::uint8_t greys[2][4] = {{0, 100, 200, 40}, {20, 80, 60, 100}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source.setPixel(x, y, MakeColour(greys[y][x], greys[y][x], greys[y][x]));
  const Bitmap half = ResampleBitmap(source, 2, 1);
  EXPECT_EQ(GreyAt(half, 0), 50);   // (0 + 100 + 20 + 80) / 4
  EXPECT_EQ(GreyAt(half, 1), 100);  // (200 + 40 + 60 + 100) / 4
  // 3 to 2: the middle pixel is split between both halves.
  const Bitmap twoThirds = ResampleBitmap(Row({0, 90, 180}), 2, 1);
  EXPECT_EQ(GreyAt(twoThirds, 0), 30);   // (0 * 1 + 90 * 0.5) / 1.5
  EXPECT_EQ(GreyAt(twoThirds, 1), 150);  // (90 * 0.5 + 180 * 1) / 1.5
}

TEST(Resampling, EnlargingInterpolatesBetweenCentres) {
  // The expected values follow from mapping each of the four target centres back to the source: x
  // = (t + 0.5) * 2 / 4 - 0.5 gives -0.25, 0.25, 0.75 and 1.25. The ends clamp to 0 and 200, and
  // the middle two interpolate to 0.25 * 200 = 50 and 0.75 * 200 = 150.
  const Bitmap wide = ResampleBitmap(Row({0, 200}), 4, 1);
  EXPECT_EQ(GreyAt(wide, 0), 0);
  EXPECT_EQ(GreyAt(wide, 1), 50);
  EXPECT_EQ(GreyAt(wide, 2), 150);
  EXPECT_EQ(GreyAt(wide, 3), 200);
}

TEST(Resampling, AUniformPictureStaysUniformAtAnySize) {
  const Colour c = MakeColour(13, 200, 77);
  const Bitmap source(53, 29, c);
  // The sizes cover one pixel, shrinking, one column narrower, taller only, wider but shorter, and
  // exact doubling.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {52, 29}, {53, 80}, {200, 5}, {106, 58}};
  for (auto [w, h] : sizes) {
    const Bitmap b = ResampleBitmap(source, w, h);
    // These are ASSERTs so that a wrong size stops the case before the pixel loop indexes past the
    // bitmap.
    ASSERT_EQ(b.width(), w);
    ASSERT_EQ(b.height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(b.pixel(x, y), c) << w << "x" << h << " at " << x << "," << y;
  }
}

TEST(Resampling, RefusesAnEmptySourceOrTarget) {
  // An empty source and a zero target width are both refused with invalid_argument rather than
  // giving an empty result.
  EXPECT_THROW(ResampleBitmap(Bitmap(), 3, 3), std::invalid_argument);
  EXPECT_THROW(ResampleBitmap(Bitmap(2, 2), 0, 3), std::invalid_argument);
}

}  // namespace
}  // namespace tavrel
