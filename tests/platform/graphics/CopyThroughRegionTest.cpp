// The clipped copy: only the region's pixels change, and only where both bitmaps have them.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

namespace tavrel {
namespace {

Bitmap Noise(int w, int h, unsigned seed) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, rng() & 0xFFFFFF);
  return b;
}

TEST(CopyThroughRegion, CopiesExactlyTheRegionInsideBothBitmaps) {
  struct Case {
    int targetW, targetH, sourceW, sourceH;
  };
  const Case cases[] = {{40, 30, 40, 30}, {40, 30, 25, 35}, {17, 50, 33, 9}};
  const Rect pieces[] = {{-10, -5, 8, 6}, {12, 3, 90, 7}, {30, 20, 45, 60}, {5, 25, 9, 26}, {-3, 40, 100, 41}};
  const Region region = Region::rects(pieces).xored(Region::roundRect(0, 0, 36, 28, 20, 16));
  for (const Case& c : cases) {
    const Bitmap source = Noise(c.sourceW, c.sourceH, 1);
    const Bitmap before = Noise(c.targetW, c.targetH, 2);
    Bitmap target = before.clone();
    CopyThroughRegion(target, source, region);
    for (int y = 0; y < c.targetH; ++y)
      for (int x = 0; x < c.targetW; ++x) {
        const bool copied = region.contains(x, y) && x < c.sourceW && y < c.sourceH;
        ASSERT_EQ(target.pixel(x, y), copied ? source.pixel(x, y) : before.pixel(x, y))
            << "(" << x << ", " << y << ") of " << c.targetW << "x" << c.targetH;
      }
  }
}

TEST(CopyThroughRegion, EmptyRegionsAndBitmapsChangeNothing) {
  const Bitmap source = Noise(10, 10, 3);
  Bitmap target = Noise(10, 10, 4);
  const Bitmap before = target.clone();
  CopyThroughRegion(target, source, Region{});
  CopyThroughRegion(target, Bitmap{}, Region::rect({0, 0, 10, 10}));
  CopyThroughRegion(target, source, Region::rect({10, 0, 20, 10}));
  EXPECT_TRUE(target == before);
  Bitmap empty;
  CopyThroughRegion(empty, source, Region::rect({0, 0, 10, 10}));
  EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

TEST(CopyThroughRegion, SpansOfEveryShortWidthCopyExactlyTheirPixels) {
  // One row per width 1..40 pixels, each span starting at a different column, so short and
  // long runs and every alignment are met; the neighbours of each span must stay untouched.
  std::vector<Rect> pieces;
  for (int width = 1; width <= 40; ++width) pieces.push_back({width % 7, width, width % 7 + width, width + 1});
  const Region region = Region::rects(pieces);
  const Bitmap source = Noise(64, 48, 5);
  const Bitmap before = Noise(64, 48, 6);
  Bitmap target = before.clone();
  CopyThroughRegion(target, source, region);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(target.pixel(x, y), region.contains(x, y) ? source.pixel(x, y) : before.pixel(x, y)) << x << ", " << y;
}

}  // namespace
}  // namespace tavrel
