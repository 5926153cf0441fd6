// The drawing operations against a pixel-by-pixel reference: nearest-pixel stretching from pixel
// centres, mirroring by reversed rectangles, clipping, fills, tiles and the transparent copy.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/Drawing.h"

namespace tavrel {
namespace {

Bitmap Numbered(std::int32_t w, std::int32_t h) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) b.setPixel(x, y, Colour(x) | Colour(y) << 12 | 0x00800000);
  return b;
}

// The rule written out plainly, one pixel at a time.
void ReferenceStretch(Bitmap& target, Rect to, const Bitmap& source, Rect from) {
  const bool mx = (to.Right < to.Left) != (from.Right < from.Left);
  const bool my = (to.Bottom < to.Top) != (from.Bottom < from.Top);
  const Rect d = to.normalized();
  const Rect s = from.normalized().intersected(source.rect());
  if (d.isEmpty() || s.isEmpty()) return;
  for (std::int32_t y = std::max(d.Top, 0); y < std::min(d.Bottom, target.height()); ++y) {
    std::int64_t sy = (2 * std::int64_t(y - d.Top) + 1) * s.height() / (2 * std::int64_t(d.height()));
    if (my) sy = s.height() - 1 - sy;
    for (std::int32_t x = std::max(d.Left, 0); x < std::min(d.Right, target.width()); ++x) {
      std::int64_t sx = (2 * std::int64_t(x - d.Left) + 1) * s.width() / (2 * std::int64_t(d.width()));
      if (mx) sx = s.width() - 1 - sx;
      target.setPixel(x, y, source.pixel(s.Left + std::int32_t(sx), s.Top + std::int32_t(sy)));
    }
  }
}

TEST(StretchCopy, MatchesThePlainRuleForEveryKindOfScaleAndMirror) {
  struct Case {
    std::int32_t sw, sh;
    Rect to, from;
  };
  const Case cases[] = {
      {40, 30, {0, 0, 40, 30}, {0, 0, 40, 30}},      // identity
      {40, 30, {0, 0, 80, 60}, {0, 0, 40, 30}},      // magnify 2x
      {40, 30, {-30, 5, 170, 25}, {10, 0, 20, 30}},  // magnify 20x, partly outside
      {40, 30, {0, 0, 37, 13}, {0, 0, 40, 30}},      // mild squeeze
      {40, 30, {3, 3, 19, 29}, {0, 0, 40, 30}},      // squeeze 2.5x
      {40, 30, {0, 0, 7, 5}, {0, 0, 40, 30}},        // strong squeeze
      {40, 30, {30, 0, 10, 30}, {0, 0, 40, 30}},     // mirrored left-right by D
      {40, 30, {0, 0, 40, 30}, {40, 30, 0, 0}},      // mirrored both ways by S
      {40, 30, {5, 25, 35, 2}, {5, 5, 15, 15}},      // mirrored top-bottom, magnified
      {40, 30, {0, 0, 40, 30}, {30, 0, 60, 30}},     // S cut at the edge, stretched over D
      {40, 30, {0, 0, 40, 30}, {50, 0, 60, 30}},     // S wholly outside: nothing
      {1, 1, {0, 0, 40, 30}, {0, 0, 1, 1}},          // one source pixel
      {2, 3, {0, 0, 41, 30}, {0, 0, 2, 3}},          // tiny source rows (window reads)
      {41, 3, {0, 0, 50, 30}, {0, 0, 41, 3}},        // the last row without padding
  };
  for (const Case& c : cases) {
    const Bitmap source = Numbered(c.sw, c.sh);
    Bitmap got(40, 30, 0x00010101), want(40, 30, 0x00010101);
    StretchCopy(got, c.to, source, c.from);
    ReferenceStretch(want, c.to, source, c.from);
    EXPECT_TRUE(got == want) << "to (" << c.to.Left << "," << c.to.Top << "," << c.to.Right << "," << c.to.Bottom
                             << ") from (" << c.from.Left << "," << c.from.Top << "," << c.from.Right << ","
                             << c.from.Bottom << ")";
  }
}

TEST(StretchCopy, MagnifiesByRepeatingPixelsExactly) {
  const Bitmap source = Numbered(2, 1);
  Bitmap target(6, 1);
  StretchCopy(target, {0, 0, 6, 1}, source, {0, 0, 2, 1});
  for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(target.pixel(x, 0), source.pixel(x / 3, 0));
}

TEST(Drawing, FillDrawTiledAndTransparentCopyClipToTheTarget) {
  Bitmap target(10, 10, 0);
  FillRect(target, {-5, 8, 3, 20}, 0x00AABBCC);
  EXPECT_EQ(target.pixel(2, 9), 0x00AABBCCu);
  EXPECT_EQ(target.pixel(3, 9), 0u);
  EXPECT_EQ(target.pixel(2, 7), 0u);

  const Bitmap tile = Numbered(4, 3);
  Bitmap tiled(10, 7, 0);
  DrawTiled(tiled, {0, 0, 10, 7}, tile);
  for (std::int32_t y = 0; y < 7; ++y)
    for (std::int32_t x = 0; x < 10; ++x) ASSERT_EQ(tiled.pixel(x, y), tile.pixel(x % 4, y % 3));

  Bitmap sprite(3, 1);
  sprite.setPixel(0, 0, 0x00000011);
  sprite.setPixel(1, 0, 0x00FF00FF);  // left out
  sprite.setPixel(2, 0, 0x00000033);
  Bitmap under(5, 1, 0x00777777);
  DrawTransparent(under, sprite, {1, 0}, 0x00FF00FF);
  EXPECT_EQ(under.pixel(1, 0), 0x00000011u);
  EXPECT_EQ(under.pixel(2, 0), 0x00777777u);
  EXPECT_EQ(under.pixel(3, 0), 0x00000033u);

  Bitmap empty;
  CopyWhole(empty, tile);  // nothing to draw on: nothing happens
  StretchCopy(target, {0, 0, 5, 5}, empty, {0, 0, 5, 5});
  DrawAt(target, tile, {-100, -100});
  EXPECT_EQ(target.pixel(0, 0), 0u);
}

TEST(FillOutside, FillsTheAreaAroundTheKeptRectangleAndNothingElse) {
  constexpr Colour kOld = 0x00010203, kFill = 0x00A0B0C0;
  struct Case {
    const char* name;
    Rect area, keep;
  } cases[] = {
      {"kept inside", {1, 1, 9, 7}, {3, 2, 6, 5}},
      {"kept over an edge", {1, 1, 9, 7}, {-2, 4, 4, 12}},
      {"kept beside the area", {1, 1, 5, 5}, {6, 0, 9, 8}},
      {"kept all of it", {2, 2, 6, 6}, {0, 0, 10, 8}},
      {"nothing kept", {0, 0, 10, 8}, {}},
      {"kept reversed", {0, 0, 10, 8}, {7, 6, 2, 1}},
      {"area past the target", {-3, -3, 20, 20}, {4, 3, 5, 4}},
  };
  for (const Case& c : cases) {
    Bitmap target(10, 8, kOld);
    FillOutside(target, c.area, c.keep, kFill);
    const Rect keep = c.keep.normalized();
    for (std::int32_t y = 0; y < 8; ++y) {
      for (std::int32_t x = 0; x < 10; ++x) {
        const bool inArea = x >= c.area.Left && x < c.area.Right && y >= c.area.Top && y < c.area.Bottom;
        const bool kept = x >= keep.Left && x < keep.Right && y >= keep.Top && y < keep.Bottom;
        ASSERT_EQ(target.pixel(x, y), inArea && !kept ? kFill : kOld) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(Bitmap, ABitmapForOverwriteHasZeroPaddingAndTheSizeLimitsOfAnyOther) {
  // 5 pixels are 15 bytes of a 16-byte row: once every pixel is written, the bytes are those of
  // a bitmap filled from the start.
  Bitmap written = Bitmap::forOverwrite(5, 3);
  ASSERT_EQ(written.stride(), 16u);
  FillRect(written, written.rect(), 0x00123456);
  const Bitmap filled(5, 3, 0x00123456);
  EXPECT_EQ(std::memcmp(written.data(), filled.data(), filled.byteSize()), 0);
  EXPECT_TRUE(Bitmap::forOverwrite(0, 7).isEmpty());
  EXPECT_THROW(Bitmap::forOverwrite(-1, 2), BitmapSizeError);
  EXPECT_THROW(Bitmap::forOverwrite(Bitmap::MaxSide + 1, 1), BitmapSizeError);
}

}  // namespace
}  // namespace tavrel
