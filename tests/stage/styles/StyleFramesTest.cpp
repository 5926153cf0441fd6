// Whole frames of styles 118..127 as the stage composes them: the ends of the transition, and
// one frame in the middle of each, seeded where the style draws random numbers, against a
// frame built here from the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "TestPictures.h"
#include "backends/headless/HeadlessWindow.h"
#include "platform/system/Random.h"
#include "stage/FrameQuantities.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {
namespace {

using testing::MaskedFrame;
using testing::Patterned;
using testing::PixelMask;
using testing::ReferenceRandom;

// Builds a headless stage at one style and progress; the start and picture bitmaps are patterned
// with different salts (21 and 22), so a pixel taken from the wrong one shows as a mismatch.
struct Stage {
  HeadlessWindow window;
  TTavrelscreen stage;
  Stage(std::int32_t w, std::int32_t h, std::uint8_t style, std::uint8_t progress) : window(w, h), stage(&window) {
    stage.SetBounds(0, 0, w, h);
    stage.ScreenBitmap = Bitmap(w, h);
    stage.StartBitmap = std::make_unique<Bitmap>(Patterned(w, h, 21));
    stage.PictureBitmap = std::make_unique<Bitmap>(Patterned(w, h, 22));
    stage.SetStyle(style);
    stage.SetStep(4);
    stage.StoreProgress(progress);
    stage.UpdatePictureRect();
  }
  // Returns a reference to the stage's own screen bitmap, so a later Compose on the same Stage
  // overwrites the frame the caller holds.
  const Bitmap& Compose() {
    stage.ComposeFrame();
    return stage.ScreenBitmap;
  }
};

constexpr std::int32_t W = 96, H = 64;

class EveryStyle : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(EveryStyle, AtZeroTheFrameIsTheStartImage) {
  Stage s(W, H, GetParam(), 0);
  SetRandomSeed(3);
  EXPECT_TRUE(s.Compose() == *s.stage.StartBitmap);
}

TEST_P(EveryStyle, AtOneHundredTheFrameIsThePicture) {
  Stage s(W, H, GetParam(), 100);
  SetRandomSeed(3);
  EXPECT_TRUE(s.Compose() == *s.stage.PictureBitmap);
}

// The range is half-open: styles 118 through 127, ten in all.
INSTANTIATE_TEST_SUITE_P(Styles, EveryStyle, ::testing::Range<std::uint8_t>(118, 128));

// The expected byte is t * (100 - p) / 100 + p_byte * p / 100, each term truncated on its own:
// with t = 200, picture byte 100 and p = 37, 12600 / 100 = 126 plus 3700 / 100 = 37 gives 163.
TEST(StyleFrames, TheCrossFadeBlendsEveryByte) {
  Stage s(W, H, 118, 37);
  Bitmap expected = s.stage.StartBitmap->clone();
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t i = 0; i < W * 3; ++i) {
      const unsigned t = expected.row(y)[i], p = s.stage.PictureBitmap->row(y)[i];
      expected.row(y)[i] = static_cast<std::uint8_t>((t * 63) / 100 + (p * 37) / 100);
    }
  EXPECT_TRUE(s.Compose() == expected);
}

// The swings turn about a point just outside one corner by a quarter turn times (100 - p) / 100.
TEST(StyleFrames, EachSwingTurnsAboutItsCorner) {
  struct Case {
    std::uint8_t style;
    std::int32_t cx, cy;
  };
  // Each style pivots one pixel outside a different corner: 119 top-left, 120 bottom-left, 121
  // top-right and 122 bottom-right.
  for (const Case c : {Case{119, -1, -1}, Case{120, -1, H}, Case{121, W, -1}, Case{122, W, H}}) {
    for (const std::uint8_t p : {1, 40, 77}) {
      Stage s(W, H, c.style, p);
      // At p = 1 the angle is 99π/200, almost a quarter turn; at p = 77 it is 23π/200. At p = 100
      // it would be zero, leaving the picture unturned.
      const double angle = (100 - p) * std::numbers::pi / 200;
      const double cs = std::cos(angle), sn = std::sin(angle);
      Bitmap expected = s.stage.StartBitmap->clone();
      for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x) {
          const double dx = x - c.cx, dy = y - c.cy;
          const double a = dx * cs, b = dy * sn, d = dx * sn, e = dy * cs;
          // Each frame pixel is mapped back to a picture pixel by rotating its offset from the
          // pivot, rounding each coordinate to the nearest integer and adding the pivot back. A
          // source that falls outside the picture leaves the start pixel in place.
          const long sx = std::lround(std::nearbyint(a - b)) + c.cx, sy = std::lround(std::nearbyint(d + e)) + c.cy;
          if (sx >= 0 && sx < W && sy >= 0 && sy < H)
            expected.setPixel(x, y, s.stage.PictureBitmap->pixel(std::int32_t(sx), std::int32_t(sy)));
        }
      EXPECT_TRUE(s.Compose() == expected) << int(c.style) << " at " << int(p);
    }
  }
}

// Style 120 in the middle: a wedge at the left edge, wider toward the top.
TEST(StyleFrames, StyleOneTwentyShowsAWedgeWiderTowardTheTop) {
  Stage s(W, H, 120, 50);
  const Bitmap& frame = s.Compose();
  auto shownInRow = [&](std::int32_t y) {
    std::int32_t n = 0;
    // Counts, for one row, the pixels that differ from the start image.
    for (std::int32_t x = 0; x < W; ++x) n += frame.pixel(x, y) != s.stage.StartBitmap->pixel(x, y);
    return n;
  };
  EXPECT_GT(shownInRow(0), shownInRow(H / 2));
  EXPECT_GT(shownInRow(H / 2), shownInRow(H - 1));
  EXPECT_EQ(frame.pixel(W - 1, H - 1), s.stage.StartBitmap->pixel(W - 1, H - 1));
}

// A dissolve frame in the middle, seeded: the start image with the picture inside the region
// the formulas give, drawn with the generator's own formula.
TEST(StyleFrames, ASeededDissolveFrameIsReproducedBitForBit) {
  // At progress 45, each dissolve style's region is rebuilt here. The reference generator is
  // seeded with the same 777 that the stage's generator gets, so both draw the same numbers in the
  // same order.
  for (std::uint8_t style = 123; style <= 127; ++style) {
    const std::uint8_t p = 45;
    Stage s(W, H, style, p);
    const FrameQuantities q = FrameQuantities::For(W, H, p, 4);
    // The mask box runs from -W to 2W and from -H to 2H, so rectangles reaching past the frame are
    // clipped by paint. MaskedFrame reads only the pixels inside the frame.
    PixelMask mask(-W, -H, 2 * W, 2 * H);
    ReferenceRandom rnd{777};
    if (style == 127) {
      // With 96 by 64, d = 64 / 50 + 45 / 10 = 1 + 4 = 5. Grid points are visited column by
      // column, and each draw below p paints a 2d square centred on its point.
      const std::int32_t d = std::max(std::min(W, H) / 50 + p / 10, 1);
      for (std::int32_t x = 0; x < W; x += d)
        for (std::int32_t y = 0; y < H; y += d)
          if (rnd(100) < p) mask.paint({x - d, y - d, x + d, y + d});
    } else {
      // Styles 123 and 124 grow along x in bands stacked down y; 125 and 126 grow along y. Styles
      // 123 and 125 grow from the far edge.
      const bool rows = style <= 124, far = style == 123 || style == 125;
      const std::int32_t side = rows ? W : H, across = rows ? H : W, reach = rows ? q.X : q.Y;
      // For rows, side 96 gives e = 9, f = 2, n = 4 and t = (27 / 2) / 4 = 3. Once the reach
      // covers the side, e is 0 and no ragged cells are drawn.
      const std::int32_t e = reach < side ? side / 10 : 0, f = std::max(e / 20, 2), n = e / f, t = ((3 * e) / f) / 4;
      // Bands advance by f / 2, so each band overlaps the next by half its width.
      for (std::int32_t a = 0; a < across; a += f / 2) {
        auto paint = [&](std::int32_t r0, std::int32_t r1) {
          mask.paint(rows ? Rect{r0, a, r1, a + f} : Rect{a, r0, a + f, r1});
        };
        if (far)
          paint(side - reach, side);
        else
          paint(0, reach);
        // Every i from n down to 1 consumes one draw. rnd(i) lies in [0, i), so cells with i <= t
        // pass when the draw is 0 or 1, and cells with i > t pass only when it is 0.
        for (std::int32_t i = n; i >= 1; --i)
          if (rnd(std::uint32_t(i)) <= std::uint32_t(i <= t ? 1 : 0)) {
            if (far)
              paint(side - reach - f * i, side - reach - f * i + f);
            else
              paint(reach + f * (i - 1), reach + f * i);
          }
      }
    }
    SetRandomSeed(777);
    const Bitmap& frame = s.Compose();
    EXPECT_TRUE(frame == MaskedFrame(*s.stage.StartBitmap, *s.stage.PictureBitmap, mask)) << int(style);
    // The stage's generator must end in the reference's state, which holds only if it made the
    // same number of draws.
    EXPECT_EQ(RandomSeed(), rnd.s) << int(style);
  }
}

}  // namespace
}  // namespace tavrel
