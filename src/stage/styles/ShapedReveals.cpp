// The shaped reveals (58, 59, 69, 70, 80..85, 110..117): curved wipes, corner sweeps, the iris
// and the triangle reveals. Each builds the reveal region only; the composer copies the
// picture through it.
#include <algorithm>
#include <array>
#include <vector>

#include "stage/styles/ShapedTriangleRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {

Region MakeTriangleRegion(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3) {
  // Closed through the first corner again, as a polygon of four points would be.
  const Point corners[] = {{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}};
  return Region::polygon(corners);
}

namespace {

using Q = FrameQuantities;

// A rounded rectangle RR(x1, y1, x2, y2, ew, eh).
struct RoundRectArgs {
  std::int32_t x1, y1, x2, y2, ew, eh;
};
struct RoundRectStyle {
  std::uint8_t style;
  RoundRectArgs (*shape)(const Q&);
};

// The curved wipes bulge half an ellipse ahead of their edge; the 5-pixel margins carry the
// shape past the frame edges along the wipe. The corner sweeps move one rounded corner in from
// a frame corner; style 83's corner is circular (2H by 2H), unlike 80..82. The iris is a
// 2X by 2Y rectangle around the centre with corner ellipses nine fifths of X and Y.
constexpr std::array<RoundRectStyle, 10> RoundRectStyles{{
    {58, [](const Q& q) { return RoundRectArgs{-2 * q.W, -5, 2 * q.X, q.H + 5, 2 * q.W, 2 * q.W}; }},
    {59, [](const Q& q) { return RoundRectArgs{q.W - 2 * q.X, -5, 3 * q.W, q.H + 5, 2 * q.W, 2 * q.W}; }},
    {69, [](const Q& q) { return RoundRectArgs{-5, -2 * q.H, q.W + 5, 2 * q.Y, 2 * q.H, 2 * q.H}; }},
    {70, [](const Q& q) { return RoundRectArgs{-5, q.H - 2 * q.Y, q.W + 5, 3 * q.H, 2 * q.H, 2 * q.H}; }},
    {80, [](const Q& q) { return RoundRectArgs{-2 * q.W, -2 * q.H, 2 * q.X, 2 * q.Y, 2 * q.W, 2 * q.H}; }},
    {81, [](const Q& q) { return RoundRectArgs{q.W - 2 * q.X, -2 * q.H, 3 * q.W, 2 * q.Y, 2 * q.W, 2 * q.H}; }},
    {82, [](const Q& q) { return RoundRectArgs{-2 * q.W, q.H - 2 * q.Y, 2 * q.X, 3 * q.H, 2 * q.W, 2 * q.H}; }},
    {83, [](const Q& q) { return RoundRectArgs{q.W - 2 * q.X, q.H - 2 * q.Y, 3 * q.W, 3 * q.H, 2 * q.H, 2 * q.H}; }},
    {84,
     [](const Q& q) {
       return RoundRectArgs{q.Wh - q.X, q.Hh - q.Y, q.Wh + q.X, q.Hh + q.Y, (9 * q.X) / 5, (9 * q.Y) / 5};
     }},
    // 85: the shrinking hole of the closing iris, (2W - 2X) by (2H - 2Y) around the centre;
    // (3W) / 2 is three times W halved, not three times Wh.
    {85,
     [](const Q& q) {
       return RoundRectArgs{
           q.X - q.Wh,           q.Y - q.Hh, (3 * q.W) / 2 - q.X, (3 * q.H) / 2 - q.Y, (9 * (q.W - q.X)) / 5,
           (9 * (q.H - q.Y)) / 5};
     }},
}};

Region RoundRectOf(const RoundRectArgs& a) { return Region::roundRect(a.x1, a.y1, a.x2, a.y2, a.ew, a.eh); }

struct Triangle {
  Point a, b, c;
};
using Triangles = std::vector<Triangle>;
struct TriangleStyle {
  std::uint8_t style;
  Triangles (*triangles)(const Q&);
};

// A 10 by 10 grid of triangles, each with its right angle at its cell's top-left corner and
// legs a and e in the frame's proportions; at X = W the legs are two cells long.
Triangles GridTriangles(const Q& q) {
  const std::int32_t a = q.X / 5, e = MulDiv(a, q.H, q.W);
  Triangles ts;
  ts.reserve(100);
  for (std::int32_t i = 0; i < 10; ++i)
    for (std::int32_t j = 0; j < 10; ++j) {
      const std::int32_t x0 = (j * q.W) / 10, y0 = (i * q.H) / 10;
      ts.push_back({{x0, y0}, {x0 + a, y0}, {x0, y0 + e}});
    }
  return ts;
}

const std::array<TriangleStyle, 8> TriangleStyles{{
    {110,
     [](const Q& q) {
       return Triangles{{{0, 0}, {2 * q.X, 0}, {0, 2 * q.Y}}};
     }},
    {111,
     [](const Q& q) {
       return Triangles{{{q.W, 0}, {q.W - 2 * q.X, 0}, {q.W, 2 * q.Y}}};
     }},
    {112,
     [](const Q& q) {
       return Triangles{{{0, q.H}, {2 * q.X, q.H}, {0, q.H - 2 * q.Y}}};
     }},
    {113,
     [](const Q& q) {
       return Triangles{{{q.W, q.H}, {q.W - 2 * q.X, q.H}, {q.W, q.H - 2 * q.Y}}};
     }},
    {114,
     [](const Q& q) {
       return Triangles{{{0, q.H}, {0, 0}, {q.X, q.H}}, {{q.W, q.H}, {q.W, 0}, {q.W - q.X, 0}}};
     }},
    {115,
     [](const Q& q) {
       return Triangles{{{q.W, 0}, {0, 0}, {q.W, q.Y}}, {{q.W, q.H}, {0, q.H}, {0, q.H - q.Y}}};
     }},
    {116,
     [](const Q& q) {
       const Point centre{q.Wh, q.Hh};
       return Triangles{{centre, {0, q.H}, {0, q.H - q.Y}},
                        {{0, 0}, {q.X, 0}, centre},
                        {{q.W - q.X, q.H}, centre, {q.W, q.H}},
                        {centre, {q.W, 0}, {q.W, q.Y}}};
     }},
    {117, GridTriangles},
}};

// The triangles together, in one scan over all their edges: the same pixels as making each
// with MakeTriangleRegion and uniting it into the first.
Region UnionOfTriangles(const Triangles& ts) {
  if (ts.size() == 1) return MakeTriangleRegion(ts[0].a.x, ts[0].a.y, ts[0].b.x, ts[0].b.y, ts[0].c.x, ts[0].c.y);
  std::vector<Point> corners;
  corners.reserve(3 * ts.size());
  for (const Triangle& t : ts) corners.insert(corners.end(), {t.a, t.b, t.c});
  const std::vector<std::uint32_t> counts(ts.size(), 3);
  return Region::unionOfSimplePolygons(corners, counts);
}

}  // namespace

std::optional<Region> ShapedRevealRegion(std::uint8_t style, const FrameQuantities& q) {
  for (const RoundRectStyle& s : RoundRectStyles) {
    if (s.style != style) continue;
    const Region shape = RoundRectOf(s.shape(q));
    if (style != 85) return shape;
    // The closing iris shows the frame outside the shrinking hole.
    return shape.xored(Region::rect({0, 0, q.W, q.H}));
  }
  for (const TriangleStyle& s : TriangleStyles)
    if (s.style == style) return UnionOfTriangles(s.triangles(q));
  return std::nullopt;
}

}  // namespace tavrel
