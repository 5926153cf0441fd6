// Polygons and rounded rectangles, checked against brute-force pixel-centre tests.
#include <cstdint>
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

// Non-zero winding at the pixel centre (x + 0.5, y + 0.5), with the tie rule of the region:
// an edge crossing the centre's row at or left of the centre counts, and an edge covers the
// rows of centres from its top end (included) to its bottom end (excluded). Worked in doubled
// integers, so no rounding enters the reference.
bool WindingInside(const std::vector<Point>& pts, int x, int y) {
  const std::int64_t cx = 2 * x + 1, cy = 2 * y + 1;
  int winding = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    Point a = pts[i], b = pts[(i + 1) % pts.size()];
    if (a.y == b.y) continue;
    const int dir = a.y < b.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    if (cy < 2 * a.y || cy >= 2 * b.y) continue;
    // crossing x <= centre x  <=>  (cy - 2ya) * dx <= (cx - 2xa) * dy  (dy > 0)
    if ((cy - 2 * std::int64_t(a.y)) * (b.x - a.x) <= (cx - 2 * std::int64_t(a.x)) * std::int64_t(b.y - a.y))
      winding += dir;
  }
  return winding != 0;
}

PixelMask PolygonMask(const std::vector<Point>& pts) {
  return PixelMask::Of([&](int x, int y) { return WindingInside(pts, x, y); });
}

TEST(RegionPolygon, RandomPolygonsMatchTheWindingMask) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> coord(-4, 38);
  for (int round = 0; round < 400; ++round) {
    std::vector<Point> pts(3 + round % 6);  // triangles up to octagons, often self-crossing
    for (Point& p : pts) p = {coord(rng), coord(rng)};
    ExpectMatches(Region::polygon(pts), PolygonMask(pts), "polygon");
  }
}

TEST(RegionPolygon, ASelfCrossingStarKeepsItsCentreUnderTheNonZeroRule) {
  const std::vector<Point> star = {{16, 0}, {26, 32}, {0, 12}, {32, 12}, {6, 32}};
  const Region r = Region::polygon(star);
  EXPECT_TRUE(r.contains(16, 17));  // wound twice: even-odd would leave it out
  ExpectMatches(r, PolygonMask(star), "star");
}

TEST(RegionPolygon, TrianglesSharingAnEdgeLeaveNoGapAndDoNotOverlap) {
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> coord(-4, 38);
  for (int round = 0; round < 500; ++round) {
    const Point a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    const Point c{coord(rng), coord(rng)}, d{coord(rng), coord(rng)};
    // The quadrilateral a, c, b, d cut along a-b: when c and d lie on opposite sides of a-b
    // and the quadrilateral is simple, the halves tile it.
    const auto side = [&](Point p) {
      return std::int64_t(b.x - a.x) * (p.y - a.y) - std::int64_t(b.y - a.y) * (p.x - a.x);
    };
    if (side(c) * side(d) >= 0) continue;
    const Point t1[] = {a, b, c}, t2[] = {b, a, d};  // opposite orientation along the shared edge too
    const Region r1 = Region::polygon(t1), r2 = Region::polygon(t2);
    EXPECT_TRUE(r1.intersected(r2).isEmpty()) << "overlap along the shared edge";
    const std::vector<Point> quad = {a, c, b, d};
    const PixelMask halves =
        PixelMask::Combine(PolygonMask({a, b, c}), PolygonMask({b, a, d}), [](bool p, bool q) { return p || q; });
    ExpectMatches(r1.united(r2), halves, "halves");
    // Whenever the line a-b actually separates the two triangles the union is the quadrilateral.
    if (side(c) != 0 && side(d) != 0) {
      const auto quadSide = [&](Point p, Point q, Point r) {
        return std::int64_t(q.x - p.x) * (r.y - p.y) - std::int64_t(q.y - p.y) * (r.x - p.x);
      };
      const bool convex = (quadSide(a, c, b) > 0) == (quadSide(c, b, d) > 0) &&
                          (quadSide(c, b, d) > 0) == (quadSide(b, d, a) > 0) &&
                          (quadSide(b, d, a) > 0) == (quadSide(d, a, c) > 0);
      if (convex) {
        EXPECT_EQ(r1.united(r2), Region::polygon(quad));
      }
    }
  }
}

TEST(RegionPolygon, FourSectorsAroundTheCentreTileTheFrame) {
  // The four triangles cut by the two diagonals of a 37 x 23 frame.
  const int w = 37, h = 23, cx = w / 2, cy = h / 2;
  const Point sectors[4][3] = {
      {{cx, cy}, {0, h}, {0, 0}}, {{0, 0}, {w, 0}, {cx, cy}}, {{0, h}, {cx, cy}, {w, h}}, {{cx, cy}, {w, 0}, {w, h}}};
  Region all;
  std::int64_t area = 0;
  for (const auto& s : sectors) {
    const Region r = Region::polygon(s);
    EXPECT_TRUE(all.intersected(r).isEmpty());
    area += r.area();
    all.unite(r);
  }
  EXPECT_EQ(all, Region::rect({0, 0, w, h}));
  EXPECT_EQ(area, std::int64_t(w) * h);
}

TEST(RegionPolygon, OneScanOverManySimplePolygonsEqualsUnitingThem) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> coord(-4, 38);
  for (int round = 0; round < 300; ++round) {
    std::vector<Point> points;
    std::vector<std::uint32_t> corners;
    Region united;
    for (int shape = 0; shape < 1 + round % 12; ++shape) {
      // Triangles of either direction (some degenerate) and axis-aligned quadrilaterals.
      std::vector<Point> pts;
      if (shape % 3 == 2) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        pts = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      } else {
        pts = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        if (shape % 5 == 4) pts[2] = pts[1];
      }
      united.unite(Region::polygon(pts));
      points.insert(points.end(), pts.begin(), pts.end());
      corners.push_back(std::uint32_t(pts.size()));
    }
    const Region atOnce = Region::unionOfSimplePolygons(points, corners);
    ASSERT_TRUE(atOnce.isCanonical());
    EXPECT_EQ(atOnce, united) << "round " << round;
  }
}

TEST(RegionPolygon, DegenerateShapesAreEmpty) {
  const std::vector<std::vector<Point>> cases = {
      {}, {{3, 3}}, {{1, 1}, {9, 9}}, {{0, 0}, {5, 5}, {10, 10}}, {{0, 4}, {9, 4}, {20, 4}}, {{7, 0}, {7, 9}, {7, 20}}};
  for (const auto& pts : cases) EXPECT_TRUE(Region::polygon(pts).isEmpty()) << pts.size() << " points";
}

// A pixel centre in the rounded rectangle: inside the box, and inside the corner ellipse when
// it lies in a corner's ew x eh box; in doubled integer coordinates.
bool InRoundRect(Rect box, std::int64_t ew, std::int64_t eh, int x, int y) {
  box = box.normalized();
  if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom) return false;
  ew = std::min<std::int64_t>(ew, box.width());
  eh = std::min<std::int64_t>(eh, box.height());
  if (ew < 2 || eh < 2) return true;
  const std::int64_t px = 2 * x + 1, py = 2 * y + 1;
  std::int64_t u = 0, v = 0;
  if (px < 2 * box.Left + ew) u = px - (2 * box.Left + ew);
  if (px > 2 * box.Right - ew) u = px - (2 * box.Right - ew);
  if (py < 2 * box.Top + eh) v = py - (2 * box.Top + eh);
  if (py > 2 * box.Bottom - eh) v = py - (2 * box.Bottom - eh);
  return u * u * eh * eh + v * v * ew * ew <= ew * ew * eh * eh;
}

TEST(RegionRoundRect, RandomRoundedRectanglesMatchTheEllipseMask) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int> coord(-5, 39), radius(-2, 50);
  for (int round = 0; round < 600; ++round) {
    const Rect box{coord(rng), coord(rng), coord(rng), coord(rng)};
    const int ew = radius(rng), eh = radius(rng);
    ExpectMatches(Region::roundRect(box.Left, box.Top, box.Right, box.Bottom, ew, eh),
                  PixelMask::Of([&](int x, int y) { return InRoundRect(box, ew, eh, x, y); }), "round rect");
  }
}

TEST(RegionRoundRect, SmallOrLimitedEllipsesGiveTheExpectedShapes) {
  // Either diameter below 2: the plain rectangle.
  EXPECT_EQ(Region::roundRect(2, 3, 20, 30, 1, 40), Region::rect({2, 3, 20, 30}));
  EXPECT_EQ(Region::roundRect(2, 3, 20, 30, 40, 0), Region::rect({2, 3, 20, 30}));
  // Diameters beyond the box are limited to it: the inscribed ellipse.
  EXPECT_EQ(Region::roundRect(0, 0, 30, 20, 500, 900), Region::roundRect(0, 0, 30, 20, 30, 20));
  // Reversed corners are normalised first.
  EXPECT_EQ(Region::roundRect(30, 20, 0, 0, 12, 8), Region::roundRect(0, 0, 30, 20, 12, 8));
  EXPECT_TRUE(Region::roundRect(5, 5, 5, 30, 4, 4).isEmpty());
}

TEST(RegionRoundRect, TheInscribedCircleIsSymmetric) {
  const Region r = Region::roundRect(0, 0, 31, 31, 31, 31);
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 31; ++x) {
      ASSERT_EQ(r.contains(x, y), r.contains(30 - x, y));
      ASSERT_EQ(r.contains(x, y), r.contains(y, x));
    }
  EXPECT_TRUE(r.contains(15, 0));
  EXPECT_TRUE(r.contains(0, 15));
  EXPECT_FALSE(r.contains(0, 0));
  EXPECT_FALSE(r.contains(30, 30));
}

}  // namespace
}  // namespace tavrel
