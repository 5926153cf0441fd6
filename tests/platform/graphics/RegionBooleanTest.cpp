// Rectangles and the boolean operations, checked against brute-force pixel masks.
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/PixelMask.h"
#include "platform/graphics/Region.h"
#include "support/RegionPrinter.h"

namespace tavrel {
namespace {

using testing::ExpectMatches;
using testing::PixelMask;

// Normalises first, so a reversed rectangle counts as its swapped form, with the right and bottom
// edges excluded; this is the same rule the first test checks on Region::rect.
bool InRect(const Rect& r, int x, int y) {
  const Rect n = r.normalized();
  return x >= n.Left && x < n.Right && y >= n.Top && y < n.Bottom;
}

std::vector<Rect> RandomRects(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> coord(-3, 36);
  std::vector<Rect> rs;
  // Coordinates from -3 to 36 let rectangles reach negative space, come out reversed when a second
  // corner is smaller, or come out empty when two coordinates are equal.
  for (int i = 0; i < count; ++i) rs.push_back({coord(rng), coord(rng), coord(rng), coord(rng)});  // some reversed
  return rs;
}

// The brute-force reference: a pixel is in the mask when any rectangle holds it.
PixelMask MaskOf(const std::vector<Rect>& rs) {
  return PixelMask::Of([&](int x, int y) {
    for (const Rect& r : rs)
      if (InRect(r, x, y)) return true;
    return false;
  });
}

TEST(RegionRect, ReversedEdgesAreSwappedAndEmptyRectanglesHoldNothing) {
  const Region r = Region::rect({10, 8, 2, 3});
  EXPECT_EQ(r.bounds(), (Rect{2, 3, 10, 8}));
  // The swapped box {2, 3, 10, 8} is 8 wide and 5 high, so its area is 40.
  EXPECT_EQ(r.area(), 8 * 5);
  EXPECT_TRUE(r.contains(2, 3));
  EXPECT_FALSE(r.contains(10, 3));
  EXPECT_FALSE(r.contains(2, 8));
  // Zero width, zero height and the default rectangle are all empty, and an empty region reports
  // the default Rect as its bounds.
  for (const Rect& empty : {Rect{5, 5, 5, 9}, Rect{1, 4, 7, 4}, Rect{}}) {
    EXPECT_TRUE(Region::rect(empty).isEmpty());
    EXPECT_EQ(Region::rect(empty).bounds(), Rect{});
  }
  EXPECT_TRUE(Region{}.isEmpty());
  EXPECT_EQ(Region{}.area(), 0);
}

TEST(RegionRect, TouchingRectanglesMergeIntoCanonicalBands) {
  const Rect pieces[] = {{0, 0, 5, 5}, {5, 0, 10, 5}, {0, 5, 10, 10}};
  const Region r = Region::rects(pieces);
  // The three pieces tile a 10 x 10 square, and the canonical form merges them into one band with
  // one span, so the region equals the single rectangle.
  EXPECT_EQ(r, Region::rect({0, 0, 10, 10}));
  ASSERT_EQ(r.bands().size(), 1u);
  EXPECT_EQ(r.spans().size(), 1u);
}

TEST(RegionRect, ManyRectanglesAtOnceMatchTheMaskAndTheUnionOneByOne) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    const auto rs = RandomRects(rng, 1 + round % 25);
    const Region atOnce = Region::rects(rs);
    ExpectMatches(atOnce, MaskOf(rs), "rects");
    Region oneByOne;
    // Building the same set one rectangle at a time, all at once and through unionOf must give
    // equal regions.
    for (const Rect& r : rs) oneByOne.unite(Region::rect(r));
    EXPECT_EQ(atOnce, oneByOne);
    std::vector<Region> singles;
    for (const Rect& r : rs) singles.push_back(Region::rect(r));
    EXPECT_EQ(Region::unionOf(singles), atOnce);
  }
}

TEST(RegionBoolean, UnionIntersectionAndXorMatchTheMasks) {
  struct Case {
    const char* name;
    // op points to the copying form of each operation; keep is its per-pixel truth rule for the
    // mask.
    Region (Region::*op)(const Region&) const;
    bool (*keep)(bool, bool);
  };
  const Case cases[] = {
      {"union", &Region::united, [](bool a, bool b) { return a || b; }},
      {"intersection", &Region::intersected, [](bool a, bool b) { return a && b; }},
      {"xor", &Region::xored, [](bool a, bool b) { return a != b; }},
  };
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const auto ra = RandomRects(rng, 1 + round % 7), rb = RandomRects(rng, 1 + round % 5);
    const Region a = Region::rects(ra), b = Region::rects(rb);
    const PixelMask ma = MaskOf(ra), mb = MaskOf(rb);
    for (const Case& c : cases) {
      ExpectMatches((a.*c.op)(b), PixelMask::Combine(ma, mb, c.keep), c.name);
      EXPECT_EQ((a.*c.op)(b), (b.*c.op)(a)) << c.name << " is symmetric";
    }
  }
}

TEST(RegionBoolean, IdentitiesHold) {
  std::mt19937 rng(3);
  for (int round = 0; round < 100; ++round) {
    const Region a = Region::rects(RandomRects(rng, 6)), b = Region::rects(RandomRects(rng, 6));
    EXPECT_TRUE(a.xored(a).isEmpty());
    EXPECT_EQ(a.united(a), a);
    EXPECT_EQ(a.intersected(a), a);
    // Symmetric difference equals the union minus the intersection.
    EXPECT_EQ(a.xored(b), a.united(b).xored(a.intersected(b)));
    EXPECT_EQ(a.xored(b).xored(b), a);
    EXPECT_EQ(a.united(Region{}), a);
    EXPECT_TRUE(a.intersected(Region{}).isEmpty());
    // The in-place forms are checked against their copying counterparts.
    Region inPlace = a;
    inPlace.xorWith(b);
    EXPECT_EQ(inPlace, a.xored(b));
    inPlace = a;
    inPlace.intersect(b);
    EXPECT_EQ(inPlace, a.intersected(b));
  }
}

TEST(RegionBoolean, SpansReachingTheEndOfTheCoordinateRangeCombine) {
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  const Region wide = Region::rect({0, 0, Max, 2});
  const Region inner = Region::rect({5, 0, 10, 4});
  // The right edge at the largest int32 checks that combining spans that end there stays correct.
  // The union keeps rows 0 to 2 full width and adds only columns 5 to 10 in rows 2 to 4.
  EXPECT_EQ(wide.united(inner), Region::rects(std::vector<Rect>{{0, 0, Max, 2}, {5, 2, 10, 4}}));
  EXPECT_EQ(wide.intersected(inner), Region::rect({5, 0, 10, 2}));
  EXPECT_EQ(wide.xored(Region::rect({5, 0, Max, 2})), Region::rect({0, 0, 5, 2}));
}

TEST(RegionQueries, BoundsIsTheSmallestEnclosingRectangle) {
  const Rect pieces[] = {{3, 10, 6, 12}, {-4, 2, 0, 4}, {20, 5, 21, 30}};
  const Region r = Region::rects(pieces);
  EXPECT_EQ(r.bounds(), (Rect{-4, 2, 21, 30}));
  // Areas 3 * 2, 4 * 2 and 1 * 25 add up to 39.
  EXPECT_EQ(r.area(), 3 * 2 + 4 * 2 + 25);
}

TEST(RegionRect, ThousandsOfOverlappingSquaresBuildTheSameSetTwoWays) {
  // A speckle-like pile: squares of side 2d on a grid of pitch d, about half of them present.
  std::mt19937 rng(5);
  std::vector<Rect> squares;
  const int d = 15;
  // Squares of side 30 on a pitch of 15 overlap their neighbours and start at -15, so some reach
  // past the left and top edges.
  for (int x = 0; x < 1024; x += d)
    for (int y = 0; y < 768; y += d)
      if (rng() % 2) squares.push_back({x - d, y - d, x + d, y + d});
  // The grid has 69 x 52 = 3588 points, and keeping about half of them gives well over 1500
  // squares.
  ASSERT_GT(squares.size(), 1500u);
  const Region atOnce = Region::rects(squares);
  std::vector<Region> singles;
  for (const Rect& r : squares) singles.push_back(Region::rect(r));
  EXPECT_EQ(atOnce, Region::unionOf(singles));
  EXPECT_TRUE(atOnce.isCanonical());
  for (int probe = 0; probe < 2000; ++probe) {
    // Probes run from -40 to 1059 across and -40 to 809 down, beyond the squares' reach, so points
    // outside are tested too.
    const int x = int(rng() % 1100) - 40, y = int(rng() % 850) - 40;
    bool inside = false;
    for (const Rect& r : squares) inside = inside || InRect(r, x, y);
    ASSERT_EQ(atOnce.contains(x, y), inside) << x << ", " << y;
  }
}

}  // namespace
}  // namespace tavrel
