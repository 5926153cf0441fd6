// The bar styles: the worked examples of blinds, snap and bricks, and the ends of the transition.
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Region.h"
#include "support/RegionPrinter.h"
#include "stage/styles/BarRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

constexpr std::uint8_t BarStyles[] = {60, 61, 62, 63, 64, 71, 72, 73, 74, 75, 86, 87,
                                      88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99};

Region Frame(const FrameQuantities& q) { return Region::rect({0, 0, q.W, q.H}); }

Region InFrame(std::uint8_t style, const FrameQuantities& q) {
  const std::optional<Region> r = BarStripRegion(style, q);
  EXPECT_TRUE(r.has_value()) << "style " << int(style) << " gives no region";
  return r.value_or(Region{}).intersected(Frame(q));
}

// Bars 5 high at a pitch of 10 from row `first`, covering x0..x1, cut to a frame H high.
Region RowBars(int first, int x0, int x1, int H) {
  std::vector<Rect> bars;
  for (int y = first; y < H; y += 10) bars.push_back({x0, y, x1, std::min(y + 5, H)});
  return Region::rects(bars);
}

TEST(BarStyles, HorizontalBlindsFromTheRightAtAQuarterAndThreeQuarters) {
  const FrameQuantities quarter = FrameQuantities::For(1000, 600, 25, 4);
  ASSERT_EQ(quarter.X, 250);  // hx = 500: only the first set, x from 500 to 1000
  EXPECT_EQ(InFrame(60, quarter), RowBars(0, 500, 1000, 600));
  const FrameQuantities threeQuarters = FrameQuantities::For(1000, 600, 75, 4);
  ASSERT_EQ(threeQuarters.X, 750);  // hx = 1500: first set full, second set x from 500 to 1000
  EXPECT_EQ(InFrame(60, threeQuarters), RowBars(0, 0, 1000, 600).united(RowBars(5, 500, 1000, 600)));
}

TEST(BarStyles, TheFirstSetSnapsToFullWithinNOfTheWidth) {
  const FrameQuantities at48 = FrameQuantities::For(1000, 600, 48, 4);
  ASSERT_EQ(at48.N, 44);
  ASSERT_EQ(2 * at48.X, 960);
  EXPECT_EQ(InFrame(60, at48), RowBars(0, 0, 1000, 600));
  const FrameQuantities at47 = FrameQuantities::For(1000, 600, 47, 4);  // 940 + 44 <= 1000: no snap
  EXPECT_EQ(InFrame(60, at47), RowBars(0, 60, 1000, 600));
  // The same bars from the left edge.
  EXPECT_EQ(InFrame(61, at47), RowBars(0, 0, 940, 600));
}

TEST(BarStyles, InterleavedBarsLayBricksAtHalfWay) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 50, 4);
  const Region r = InFrame(64, q);
  EXPECT_EQ(r, RowBars(0, 500, 1000, 600).united(RowBars(5, 0, 500, 600)));
  EXPECT_EQ(r.area(), 1000 * 600 / 2);
  // Columns do the same across the height.
  const Region c = InFrame(75, q);
  EXPECT_EQ(c.area(), 1000 * 600 / 2);
  EXPECT_TRUE(c.contains(0, 599));
  EXPECT_FALSE(c.contains(0, 299));
  EXPECT_TRUE(c.contains(5, 0));
}

TEST(BarStyles, KindsSayWhichEdgeEachSetGrowsFrom) {
  // Rows at hx = 1300 on 1000 x 600 with no snap: the first set is full; the second set spans
  // 300 pixels from the edge its kind names.
  struct Case {
    std::uint8_t kind;
    int x0, x1;
  };
  for (const Case& c : {Case{1, 700, 1000}, Case{2, 0, 300}, Case{4, 700, 1000}, Case{5, 0, 300}}) {
    const Region r = MakeBarRegion(1300, 0, 1000, 600, 0, c.kind, 0)->intersected(Region::rect({0, 0, 1000, 600}));
    EXPECT_EQ(r, RowBars(0, 0, 1000, 600).united(RowBars(5, c.x0, c.x1, 600))) << "kind " << int(c.kind);
  }
  // In the first phase kinds 1 and 5 grow from the right, 2 and 4 from the left.
  for (std::uint8_t kind : {1, 5}) {
    EXPECT_EQ(MakeBarRegion(200, 0, 1000, 600, 0, kind, 0)->intersected(Region::rect({0, 0, 1000, 600})),
              RowBars(0, 800, 1000, 600));
  }
  for (std::uint8_t kind : {2, 4}) {
    EXPECT_EQ(MakeBarRegion(200, 0, 1000, 600, 0, kind, 0)->intersected(Region::rect({0, 0, 1000, 600})),
              RowBars(0, 0, 200, 600));
  }
  EXPECT_FALSE(MakeBarRegion(500, 500, 1000, 600, 10, 0, 0).has_value());
}

TEST(BarStyles, ColumnsAreRowsTurnedOver) {
  // Style 72 (columns from the top) on a w x h frame is style 61 (rows from the left) on the
  // h x w frame, turned over the diagonal.
  const FrameQuantities rows = FrameQuantities::For(800, 600, 37, 3);
  const FrameQuantities cols = FrameQuantities::For(600, 800, 37, 3);
  const Region r = InFrame(61, rows), c = InFrame(72, cols);
  ASSERT_EQ(r.area(), c.area());
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(r.contains(x, y), c.contains(y, x)) << x << ", " << y;
}

TEST(BarStyles, OverlapOfTheTwoLatticesIsTheirIntersection) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 30, 4);
  const Region a = *MakeBarRegion(2 * q.X, 2 * q.Y, q.W, q.H, q.N, 1, 1);
  const Region b = *MakeBarRegion(2 * q.X, 2 * q.Y, q.W, q.H, q.N, 2, 2);
  EXPECT_EQ(*BarStripRegion(99, q), a.intersected(b));
  EXPECT_FALSE(BarStripRegion(99, q)->isEmpty());
}

TEST(BarStyles, SingleStepLatticeIsCoveredAtTheEnd) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 100, 4);
  // Style 94: the second set of rows stays empty, the columns are full, so the frame is covered.
  EXPECT_EQ(InFrame(94, q), Frame(q));
  EXPECT_EQ(MakeBarRegion(q.X, 0, q.W, q.H, q.N, 1, 0)->intersected(Frame(q)), RowBars(0, 0, 1000, 600));
}

TEST(BarStyles, EveryBarStyleCoversTheFrameAtTheEndAndNothingAtTheStart) {
  for (auto [w, h] : {std::pair{1000, 600}, std::pair{600, 1000}, std::pair{37, 23}}) {
    for (std::uint16_t step : {1, 4, 10}) {
      const FrameQuantities start = FrameQuantities::For(w, h, 0, step);
      const FrameQuantities end = FrameQuantities::For(w, h, 100, step);
      for (std::uint8_t style : BarStyles) {
        EXPECT_TRUE(InFrame(style, start).isEmpty()) << "style " << int(style) << " on " << w << "x" << h;
        EXPECT_EQ(InFrame(style, end), Frame(end)) << "style " << int(style) << " on " << w << "x" << h;
      }
    }
  }
}

}  // namespace
}  // namespace tavrel
