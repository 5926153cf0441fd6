// The shaped reveals: the worked examples, each style's shape written out by hand, and the
// ends of the transition.
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Region.h"
#include "support/RegionPrinter.h"
#include "stage/styles/ShapedTriangleRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

constexpr std::uint8_t ShapedStyles[] = {58, 59,  69,  70,  80,  81,  82,  83,  84,
                                         85, 110, 111, 112, 113, 114, 115, 116, 117};

Region Frame(const FrameQuantities& q) { return Region::rect({0, 0, q.W, q.H}); }

Region Shape(std::uint8_t style, const FrameQuantities& q) {
  const std::optional<Region> r = ShapedRevealRegion(style, q);
  EXPECT_TRUE(r.has_value()) << "style " << int(style) << " gives no region";
  return r.value_or(Region{});
}

TEST(ShapedReveals, CurvedWipeFromTheLeftAtHalfWayOn1024By768) {
  const FrameQuantities q = FrameQuantities::For(1024, 768, 50, 4);
  ASSERT_EQ(q.X, 512);
  const Region r = Shape(58, q);
  // eh is limited to the rectangle's height, 778.
  EXPECT_EQ(r, Region::roundRect(-2048, -5, 1024, 773, 2048, 778));
  EXPECT_EQ(r.bounds(), (Rect{-2048, -5, 1024, 773}));
  // The leading edge reaches the frame's right edge at mid-height...
  EXPECT_TRUE(r.contains(1023, 383));
  EXPECT_TRUE(r.contains(1023, 384));
  // ...and falls back close to x = 0 on the rectangle's top and bottom rows, 5 beyond the frame.
  for (int row : {-5, 772}) {
    const auto band = std::find_if(r.bands().begin(), r.bands().end(),
                                   [&](const Region::Band& b) { return b.y0 <= row && row < b.y1; });
    ASSERT_NE(band, r.bands().end());
    const std::int32_t edge = r.spansOf(*band).back().x1;
    EXPECT_GE(edge, 0) << row;
    EXPECT_LT(edge, 64) << row;
  }
}

// Every rounded-rectangle style on 1000 x 600 at Progress 30 (X = 300, Y = 180), with the
// corners and ellipse sizes worked out by hand.
TEST(ShapedReveals, RoundedRectangleStylesAtThirtyPercent) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 30, 4);
  ASSERT_EQ(q.X, 300);
  ASSERT_EQ(q.Y, 180);
  struct Case {
    std::uint8_t style;
    std::int32_t x1, y1, x2, y2, ew, eh;
  };
  const Case cases[] = {
      {58, -2000, -5, 600, 605, 2000, 2000},    {59, 400, -5, 3000, 605, 2000, 2000},
      {69, -5, -1200, 1005, 360, 1200, 1200},   {70, -5, 240, 1005, 1800, 1200, 1200},
      {80, -2000, -1200, 600, 360, 2000, 1200}, {81, 400, -1200, 3000, 360, 2000, 1200},
      {82, -2000, 240, 600, 1800, 2000, 1200},  {83, 400, 240, 3000, 1800, 1200, 1200},
      {84, 200, 120, 800, 480, 540, 324},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shape(c.style, q), Region::roundRect(c.x1, c.y1, c.x2, c.y2, c.ew, c.eh)) << "style " << int(c.style);
  // The closing iris: the frame outside a (2W - 2X) by (2H - 2Y) rounded hole.
  const Region hole = Region::roundRect(-200, -120, 1200, 720, 1260, 756);
  EXPECT_EQ(Shape(85, q), hole.xored(Frame(q)));
}

TEST(ShapedReveals, CornerSweep83IsCircularWhere80IsElliptical) {
  const FrameQuantities q = FrameQuantities::For(1000, 500, 50, 4);  // X = 500, Y = 250
  // 80: box (-2000, -1000, 1000, 500); its bottom-right corner is an ellipse of radii 1000 and
  // 500 around (0, 0), which crosses the diagonal x = 2y near (707, 354).
  const Region r80 = Shape(80, q);
  EXPECT_TRUE(r80.contains(700, 350));
  EXPECT_FALSE(r80.contains(710, 355));
  // 83: box (0, 0, 3000, 1500); its top-left corner is a circle of radius 500 around (500, 500),
  // which crosses the diagonal x = y near (146, 146).
  const Region r83 = Shape(83, q);
  EXPECT_TRUE(r83.contains(150, 150));
  EXPECT_FALSE(r83.contains(140, 140));
  EXPECT_TRUE(r83.contains(500, 0));
  EXPECT_TRUE(r83.contains(0, 500));
}

TEST(ShapedReveals, TriangleStylesAtThirtyPercent) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 30, 4);
  using Tri = std::vector<Point>;
  struct Case {
    std::uint8_t style;
    std::vector<Tri> triangles;
  };
  const Case cases[] = {
      {110, {{{0, 0}, {600, 0}, {0, 360}}}},
      {111, {{{1000, 0}, {400, 0}, {1000, 360}}}},
      {112, {{{0, 600}, {600, 600}, {0, 240}}}},
      {113, {{{1000, 600}, {400, 600}, {1000, 240}}}},
      {114, {{{0, 600}, {0, 0}, {300, 600}}, {{1000, 600}, {1000, 0}, {700, 0}}}},
      {115, {{{1000, 0}, {0, 0}, {1000, 180}}, {{1000, 600}, {0, 600}, {0, 420}}}},
      {116,
       {{{500, 300}, {0, 600}, {0, 420}},
        {{0, 0}, {300, 0}, {500, 300}},
        {{700, 600}, {500, 300}, {1000, 600}},
        {{500, 300}, {1000, 0}, {1000, 180}}}},
  };
  for (const Case& c : cases) {
    Region expected;
    for (const Tri& t : c.triangles) expected.unite(Region::polygon(t));
    EXPECT_EQ(Shape(c.style, q), expected) << "style " << int(c.style);
  }
}

TEST(ShapedReveals, TriangleRegionIsTheClosedTriangle) {
  const Region t = MakeTriangleRegion(700, 150, 800, 150, 700, 200);
  EXPECT_EQ(t.bounds(), (Rect{700, 150, 799, 200}));
  EXPECT_TRUE(t.contains(700, 150));
  EXPECT_TRUE(t.contains(798, 150));
  EXPECT_TRUE(t.contains(700, 199));
  EXPECT_FALSE(t.contains(750, 199));
  EXPECT_TRUE(MakeTriangleRegion(5, 5, 5, 5, 9, 9).isEmpty());
}

TEST(ShapedReveals, GridOfTrianglesPlacesEachAtItsCellCorner) {
  const FrameQuantities q = FrameQuantities::For(1000, 500, 50, 4);
  ASSERT_EQ(q.X, 500);  // a = 100, e = 50
  const Region r = Shape(117, q);
  Region expected;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const int x0 = j * 100, y0 = i * 50;
      expected.unite(MakeTriangleRegion(x0, y0, x0 + 100, y0, x0, y0 + 50));
    }
  EXPECT_EQ(r, expected);
  // Row 3, column 7: corners (700, 150), (800, 150), (700, 200).
  const Region cell = MakeTriangleRegion(700, 150, 800, 150, 700, 200);
  EXPECT_EQ(r.intersected(cell), cell);
  EXPECT_FALSE(r.contains(799, 150));
  EXPECT_FALSE(r.contains(699, 150));
}

TEST(ShapedReveals, FullProgressCoversTheFrameWhereTheShapesSaySo) {
  for (auto [w, h] : {std::pair{1000, 500}, std::pair{640, 480}, std::pair{480, 640}, std::pair{37, 23}}) {
    const FrameQuantities q = FrameQuantities::For(w, h, 100, 4);
    for (std::uint8_t style : {58, 59, 69, 70, 80, 81, 82, 83, 84, 110, 111, 112, 113, 114, 115, 116})
      EXPECT_EQ(Shape(style, q).intersected(Frame(q)), Frame(q)) << "style " << int(style) << " on " << w << "x" << h;
    // The closing iris's hole runs from X - Wh to (3W) / 2 - X: with W and H both odd these
    // differ by one, so a single centre pixel is left (the finish copies the whole picture at
    // 100 anyway).
    const Region shown = Shape(85, q).intersected(Frame(q));
    EXPECT_EQ(Frame(q).area() - shown.area(), (w % 2) * (h % 2)) << "style 85 on " << w << "x" << h;
  }
  // The grid's legs are two cells long at X = W, so the cells are covered when they divide evenly.
  const FrameQuantities q = FrameQuantities::For(1000, 500, 100, 4);
  EXPECT_EQ(Shape(117, q).intersected(Frame(q)), Frame(q));
}

TEST(ShapedReveals, ProgressZeroRevealsNothingInsideTheFrame) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{600, 800}, std::pair{37, 23}, std::pair{1, 1}}) {
    for (std::uint16_t step : {1, 4, 10}) {
      const FrameQuantities q = FrameQuantities::For(w, h, 0, step);
      for (std::uint8_t style : ShapedStyles)
        EXPECT_TRUE(Shape(style, q).intersected(Frame(q)).isEmpty())
            << "style " << int(style) << " on " << w << "x" << h;
    }
  }
}

TEST(ShapedReveals, OtherStylesAreNotShapedReveals) {
  const FrameQuantities q = FrameQuantities::For(100, 100, 50, 4);
  for (std::uint8_t style : {0, 1, 57, 60, 68, 86, 109, 118, 127, 200}) EXPECT_FALSE(ShapedRevealRegion(style, q));
}

}  // namespace
}  // namespace tavrel
