#include <gtest/gtest.h>

#include <optional>

#include "TestPictures.h"
#include "platform/system/Random.h"
#include "stage/FrameQuantities.h"
#include "stage/styles/CrumbleRegion.h"
#include "stage/styles/DissolveSpeckleRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

using testing::MaskedFrame;
using testing::Patterned;
using testing::PixelMask;
using testing::ReferenceRandom;

// ---- The numbers the crumble derives from the frame side ----

struct StepsCase {
  std::int32_t reach, side;
  std::int32_t e, f, n, t;
};

class CrumbleStepsFor : public ::testing::TestWithParam<StepsCase> {};

TEST_P(CrumbleStepsFor, GivesDepthBlockSizeAndPositions) {
  const StepsCase& c = GetParam();
  const CrumbleSteps k = CrumbleSteps::For(c.reach, c.side);
  EXPECT_EQ(k.e, c.e);
  EXPECT_EQ(k.f, c.f);
  EXPECT_EQ(k.n, c.n);
  EXPECT_EQ(k.t, c.t);
}

INSTANTIATE_TEST_SUITE_P(Sides, CrumbleStepsFor,
                         ::testing::Values(StepsCase{300, 1024, 102, 5, 20, 15},  // rows of a 1024-wide frame
                                           StepsCase{300, 768, 76, 3, 25, 19},    // columns of a 768-high one
                                           StepsCase{50, 150, 15, 2, 7, 5},       // a small stage: f is raised to 2
                                           StepsCase{1024, 1024, 0, 2, 0, 0},     // the band has reached the side
                                           StepsCase{3840, 3840, 0, 2, 0, 0}, StepsCase{0, 3840, 384, 19, 20, 15}));

// ---- Reference regions, built from the formulas with plain loops ----

// The crumble for one direction, painted into `mask` while drawing from `rnd`.
void PaintCrumble(PixelMask& mask, ReferenceRandom& rnd, std::int32_t reach, std::int32_t side, std::int32_t across,
                  int kind, bool rows) {
  const std::int32_t e = reach < side ? side / 10 : 0;
  std::int32_t f = e / 20;
  if (f < 2) f = 2;
  const std::int32_t n = e / f, t = ((3 * e) / f) / 4;
  auto paint = [&](std::int32_t r0, std::int32_t r1, std::int32_t a0, std::int32_t a1) {
    mask.paint(rows ? Rect{r0, a0, r1, a1} : Rect{a0, r0, a1, r1});
  };
  for (std::int32_t a = 0; a < across; a += f / 2) {
    if (kind == 1)
      paint(side - reach, side, a, a + f);
    else
      paint(0, reach, a, a + f);
    for (std::int32_t i = n; i >= 1; --i) {
      const std::uint32_t limit = i <= t ? 1 : 0;
      if (rnd(std::uint32_t(i)) <= limit) {
        if (kind == 1)
          paint(side - reach - f * i, side - reach - f * i + f, a, a + f);
        else
          paint(reach + f * (i - 1), reach + f * i, a, a + f);
      }
    }
  }
}

struct StyleFrame {
  std::uint8_t style;
  std::int32_t w, h;
  std::uint8_t progress;
};

// The whole box any piece can reach: a tenth of a side beyond each edge, plus a block.
PixelMask MaskAround(std::int32_t w, std::int32_t h) {
  const std::int32_t mx = w / 10 + w / 200 + 4, my = h / 10 + h / 200 + 4;
  return PixelMask(-mx, -my, w + mx, h + my);
}

PixelMask ReferenceMask(const StyleFrame& c, ReferenceRandom& rnd, bool& any) {
  const FrameQuantities q = FrameQuantities::For(c.w, c.h, c.progress, 4);
  PixelMask mask = MaskAround(c.w, c.h);
  any = true;
  switch (c.style) {
    case 123:
      PaintCrumble(mask, rnd, q.X, c.w, c.h, 1, true);
      break;
    case 124:
      PaintCrumble(mask, rnd, q.X, c.w, c.h, 2, true);
      break;
    case 125:
      PaintCrumble(mask, rnd, q.Y, c.h, c.w, 1, false);
      break;
    case 126:
      PaintCrumble(mask, rnd, q.Y, c.h, c.w, 2, false);
      break;
    default: {
      std::int32_t d = std::min(c.w, c.h) / 50 + c.progress / 10;
      if (d < 1) d = 1;
      any = false;
      for (std::int32_t x = 0; x < c.w; x += d)
        for (std::int32_t y = 0; y < c.h; y += d)
          if (rnd(100) < c.progress) {
            mask.paint({x - d, y - d, x + d, y + d});
            any = true;
          }
    }
  }
  return mask;
}

class SeededDissolve : public ::testing::TestWithParam<StyleFrame> {};

// Seeded, the style's region holds exactly the reference's pixels, leaves the generator where
// the reference leaves it, and the picture copied through it gives the reference frame.
TEST_P(SeededDissolve, ReproducesTheReferenceRegionAndFrame) {
  const StyleFrame& c = GetParam();
  for (const std::uint32_t seed : {0u, 12345u, 86399999u}) {
    SetRandomSeed(seed);
    const std::optional<Region> region = DissolveRegion(c.style, FrameQuantities::For(c.w, c.h, c.progress, 4));
    ReferenceRandom rnd{seed};
    bool any = false;
    const PixelMask mask = ReferenceMask(c, rnd, any);
    EXPECT_EQ(RandomSeed(), rnd.s) << "the generator must be left after the same draws";
    ASSERT_EQ(region.has_value(), any);
    if (!region) continue;
    std::int64_t mismatches = 0;
    for (std::int32_t y = mask.y0; y < mask.y1; ++y)
      for (std::int32_t x = mask.x0; x < mask.x1; ++x)
        if (region->contains(x, y) != mask.has(x, y)) ++mismatches;
    ASSERT_EQ(mismatches, 0) << "seed " << seed;
    // Nothing lies beyond the box the mask covers.
    const Rect b = region->bounds();
    EXPECT_TRUE(region->isEmpty() ||
                (b.Left >= mask.x0 && b.Top >= mask.y0 && b.Right <= mask.x1 && b.Bottom <= mask.y1));

    const Bitmap start = Patterned(c.w, c.h, 1), picture = Patterned(c.w, c.h, 2);
    Bitmap screen = start.clone();
    CopyThroughRegion(screen, picture, *region);
    EXPECT_TRUE(screen == MaskedFrame(start, picture, mask)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, SeededDissolve,
                         ::testing::Values(StyleFrame{123, 1024, 768, 30}, StyleFrame{124, 1024, 768, 30},
                                           StyleFrame{125, 1024, 768, 30}, StyleFrame{126, 1024, 768, 30},
                                           StyleFrame{127, 1024, 768, 35},
                                           // A small stage (blocks of 2 at a pitch of 1) and a tall one.
                                           StyleFrame{123, 150, 90, 64}, StyleFrame{124, 150, 90, 64},
                                           StyleFrame{125, 150, 90, 64}, StyleFrame{126, 150, 90, 64},
                                           StyleFrame{127, 150, 90, 64}, StyleFrame{123, 300, 640, 91},
                                           StyleFrame{126, 300, 640, 91}, StyleFrame{127, 300, 640, 8},
                                           // Late in the transition blocks reach beyond the opposite edge.
                                           StyleFrame{123, 400, 300, 97}, StyleFrame{126, 400, 300, 97},
                                           // The ends of the transition.
                                           StyleFrame{123, 200, 150, 0}, StyleFrame{125, 200, 150, 100},
                                           StyleFrame{127, 200, 150, 0}, StyleFrame{127, 200, 150, 100}));

// ---- The worked examples ----

TEST(MakeCrumbleRegion, RowBandsOfAWideFrameAreFiveHighAtAPitchOfTwoWithBlocksAtMostAHundredAhead) {
  const std::int32_t w = 1024, h = 768, x = 300;
  SetRandomSeed(777);
  const std::optional<Region> region = MakeCrumbleRegion(x, 0, w, h, 1, 0);
  ASSERT_TRUE(region.has_value());
  // The band itself: every pixel from the edge to the right side, in every row.
  for (std::int32_t y = 0; y < h; y += 7) EXPECT_TRUE(region->contains(w - x, y) && region->contains(w - 1, y));
  // Blocks reach f * n = 100 pixels ahead of the edge, never more.
  EXPECT_EQ(region->bounds().Left, w - x - 100);
  EXPECT_EQ(region->bounds().Right, w);
  // 384 bands starting at y = 0, 2, 4, ..., the last reaching y = 766 + 5.
  EXPECT_EQ(region->bounds().Top, 0);
  EXPECT_EQ(region->bounds().Bottom, 771);
  EXPECT_EQ(RandomSeed(), [] {
    ReferenceRandom r{777};
    for (int i = 0; i < 384 * 20; ++i) r(1);
    return r.s;
  }()) << "384 bands of 20 draws each";
}

TEST(MakeCrumbleRegion, ColumnBandsOfA768HighFrameStartAtEveryColumn) {
  const std::int32_t w = 1024, h = 768;
  SetRandomSeed(4242);
  const std::optional<Region> region = MakeCrumbleRegion(0, 200, w, h, 0, 2);
  ASSERT_TRUE(region.has_value());
  // Bands at x = 0, 1, 2, ... three wide: the last starts at 1023 and reaches 1026.
  EXPECT_EQ(region->bounds().Right, 1026);
  // From the top: the band covers rows 0..199; blocks reach at most f * n = 75 below.
  for (std::int32_t col = 0; col < w; col += 11) EXPECT_TRUE(region->contains(col, 0) && region->contains(col, 199));
  EXPECT_LE(region->bounds().Bottom, 200 + 75);
  ReferenceRandom r{4242};
  for (int i = 0; i < 1024 * 25; ++i) r(1);
  EXPECT_EQ(RandomSeed(), r.s) << "1024 bands of 25 draws each";
}

TEST(MakeCrumbleRegion, OnASmallStageRowBandsAreTwoHighAtAPitchOfOne) {
  // W = 150: e = 15, f = 2, n = 7; the band alone from the right, H = 10 gives bands at 0..9.
  SetRandomSeed(1);
  const std::optional<Region> region = MakeCrumbleRegion(40, 0, 150, 10, 1, 0);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->bounds().Bottom, 11);  // the band at y = 9 reaches 11
  EXPECT_GE(region->bounds().Left, 150 - 40 - 14);
  ReferenceRandom r{1};
  for (int i = 0; i < 10 * 7; ++i) r(1);
  EXPECT_EQ(RandomSeed(), r.s) << "10 bands of 7 draws each";
}

TEST(MakeCrumbleRegion, OnceTheBandSpansTheFrameItAloneCoversIt) {
  SetRandomSeed(99);
  const std::optional<Region> region = MakeCrumbleRegion(640, 480, 640, 480, 2, 1);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->bounds(), (Rect{0, 0, 641, 481}));
  EXPECT_EQ(region->area(), 641 * 480 + 640);  // the frame, plus the last bands' overhang
  EXPECT_EQ(RandomSeed(), 99u) << "no block positions, no draws";
}

TEST(MakeCrumbleRegion, WithoutADirectionOrWithoutAFrameThereIsNoRegion) {
  EXPECT_FALSE(MakeCrumbleRegion(10, 10, 100, 100, 0, 0).has_value());
  EXPECT_FALSE(MakeCrumbleRegion(10, 10, 100, 0, 1, 0).has_value());
  EXPECT_FALSE(MakeCrumbleRegion(10, 10, 0, 100, 0, 2).has_value());
}

TEST(MakeSpeckleRegion, On1024x768At35ThePitchIs18AndSquaresAre36Wide) {
  EXPECT_EQ(SpecklePitch(1024, 768, 35), 18);
  EXPECT_EQ(SpecklePitch(1024, 768, 0), 15);
  EXPECT_EQ(SpecklePitch(1024, 768, 100), 25);
  EXPECT_EQ(SpecklePitch(20, 30, 5), 1);  // raised to 1
  SetRandomSeed(5);
  const std::optional<Region> region = MakeSpeckleRegion(1024, 768, 35);
  ASSERT_TRUE(region.has_value());
  // Squares 36 wide centred on grid points 0, 18, ..., 1008 (and 0..756 down): every edge of
  // the region lies on a multiple of 18 within (-18, 1026) x (-18, 774).
  const Rect b = region->bounds();
  EXPECT_TRUE(b.Left >= -18 && b.Top >= -18 && b.Right <= 1026 && b.Bottom <= 774);
  for (const Region::Band& band : region->bands()) {
    EXPECT_EQ((band.y0 + 18) % 18, 0);
    EXPECT_EQ((band.y1 + 18) % 18, 0);
    for (const Region::Span& span : region->spansOf(band)) {
      EXPECT_EQ((span.x0 + 18) % 18, 0);
      EXPECT_EQ((span.x1 + 18) % 18, 0);
    }
  }
  ReferenceRandom r{5};
  for (int i = 0; i < 57 * 43; ++i) r(1);
  EXPECT_EQ(RandomSeed(), r.s) << "57 columns of 43 grid points, one draw each";
}

TEST(MakeSpeckleRegion, AtOneHundredEveryGridPointHasItsSquare) {
  SetRandomSeed(6);
  const std::optional<Region> region = MakeSpeckleRegion(1024, 768, 100);
  ASSERT_TRUE(region.has_value());
  // d = 25: points 0, 25, ..., 1000 across and 0..750 down, squares reaching 25 around them.
  EXPECT_EQ(region->bounds(), (Rect{-25, -25, 1025, 775}));
  EXPECT_EQ(region->area(), std::int64_t(1050) * 800);
}

TEST(MakeSpeckleRegion, AtZeroNoSquareIsPlacedButTheDrawsAreMade) {
  SetRandomSeed(5);
  EXPECT_FALSE(MakeSpeckleRegion(1024, 768, 0).has_value());
  ReferenceRandom r{5};
  for (int i = 0; i < 69 * 52; ++i) r(1);  // d = 15: 69 columns of 52 points
  EXPECT_EQ(RandomSeed(), r.s);
}

// ---- The ends of the transition ----

class DissolveEnds : public ::testing::TestWithParam<std::uint8_t> {};

// At 100 every dissolve's region covers the whole frame, so its finish shows all the picture.
TEST_P(DissolveEnds, AtOneHundredTheRegionCoversTheFrame) {
  const std::int32_t w = 320, h = 200;
  SetRandomSeed(31);
  const std::optional<Region> region = DissolveRegion(GetParam(), FrameQuantities::For(w, h, 100, 4));
  ASSERT_TRUE(region.has_value());
  const Bitmap start = Patterned(w, h, 1), picture = Patterned(w, h, 2);
  Bitmap screen = start.clone();
  CopyThroughRegion(screen, picture, *region);
  EXPECT_TRUE(screen == picture);
}

// At 0 no band has grown: all the crumble holds are blocks within a tenth of the frame from
// the edge it starts at; the speckle holds nothing.
TEST_P(DissolveEnds, AtZeroNoBandHasGrown) {
  const std::int32_t w = 320, h = 200;
  SetRandomSeed(31);
  const std::optional<Region> region = DissolveRegion(GetParam(), FrameQuantities::For(w, h, 0, 4));
  const std::uint8_t style = GetParam();
  if (style == 127) {
    EXPECT_FALSE(region.has_value());
    return;
  }
  ASSERT_TRUE(region.has_value());
  const Rect b = region->bounds();
  const Rect limit = style == 123   ? Rect{w - 32, 0, w, h + 2}
                     : style == 124 ? Rect{0, 0, 32, h + 2}
                     : style == 125 ? Rect{0, h - 20, w + 2, h}
                                    : Rect{0, 0, w + 2, 20};
  EXPECT_TRUE(region->isEmpty() ||
              (b.Left >= limit.Left && b.Top >= limit.Top && b.Right <= limit.Right && b.Bottom <= limit.Bottom))
      << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom;
}

INSTANTIATE_TEST_SUITE_P(Styles, DissolveEnds, ::testing::Values(123, 124, 125, 126, 127));

TEST(DissolveRegion, OtherStylesHaveNoRegionAndDrawNothing) {
  SetRandomSeed(8);
  for (const std::uint8_t style : {0, 57, 117, 118, 122, 128, 255})
    EXPECT_FALSE(DissolveRegion(style, FrameQuantities::For(100, 80, 50, 4)).has_value());
  EXPECT_EQ(RandomSeed(), 8u);
}

}  // namespace
}  // namespace tavrel
