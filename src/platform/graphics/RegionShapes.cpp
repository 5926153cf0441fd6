// The curved and slanted shapes of a region, rasterised by pixel centres with exact integer
// arithmetic, so the same edge gives the same pixels whichever shape it belongs to.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/Region.h"
#include "platform/graphics/RegionBuilder.h"

namespace tavrel {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// The largest u >= 0 with u^2 * B^2 <= A^2 * (B^2 - v^2): the half-width, in doubled
// coordinates, of an ellipse A wide and B high (also doubled) at vertical offset v.
std::int64_t EllipseHalfWidth(std::int64_t A, std::int64_t B, std::int64_t v) {
  using Wide = __int128;
  const Wide limit = Wide(A) * A * (Wide(B) * B - Wide(v) * v);
  auto fits = [&](std::int64_t u) { return Wide(u) * u * (Wide(B) * B) <= limit; };
  std::int64_t u = static_cast<std::int64_t>(std::floor(
      static_cast<long double>(A) * std::sqrt(static_cast<long double>(B) * B - static_cast<long double>(v) * v) /
      static_cast<long double>(B)));
  u = std::max<std::int64_t>(u, 0);
  while (u > 0 && !fits(u)) --u;
  while (fits(u + 1)) ++u;
  return u;
}

}  // namespace

// A pixel (px, py) belongs to the rounded rectangle when its centre lies in the rectangle and,
// inside a corner's ew x eh box, within the corner's ellipse (border included). Worked in doubled
// coordinates, so centres (2px + 1) and ellipse centres (2 * x1 + ew) are whole numbers.
Region Region::roundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t ew,
                         std::int32_t eh) {
  const Rect box = Rect{x1, y1, x2, y2}.normalized();
  if (box.isEmpty()) return {};
  const std::int64_t A = std::min<std::int64_t>(ew, box.width());
  const std::int64_t B = std::min<std::int64_t>(eh, box.height());
  if (A < 2 || B < 2) return rect(box);

  RegionBuilder builder;
  const std::int64_t left2 = 2 * std::int64_t(box.Left) + A;    // doubled centre of the left ellipses
  const std::int64_t right2 = 2 * std::int64_t(box.Right) - A;  // and of the right ones
  const std::int64_t top2 = 2 * std::int64_t(box.Top) + B;
  const std::int64_t bottom2 = 2 * std::int64_t(box.Bottom) - B;
  auto appendCornerRow = [&](std::int32_t py, std::int64_t v) {
    const std::int64_t u = EllipseHalfWidth(A, B, v);
    const std::int64_t from = std::max<std::int64_t>(CeilDiv(left2 - 1 - u, 2), box.Left);
    const std::int64_t to = std::min<std::int64_t>(FloorDiv(right2 - 1 + u, 2) + 1, box.Right);
    if (from >= to) return;
    const Span span{static_cast<std::int32_t>(from), static_cast<std::int32_t>(to)};
    builder.append(py, py + 1, {&span, 1});
  };
  std::int32_t py = box.Top;
  for (; py < box.Bottom && 2 * std::int64_t(py) + 1 < top2; ++py) appendCornerRow(py, 2 * std::int64_t(py) + 1 - top2);
  // The straight part between the corner boxes is one band.
  std::int32_t straightEnd = py;
  while (straightEnd < box.Bottom && 2 * std::int64_t(straightEnd) + 1 <= bottom2) ++straightEnd;
  const Span full{box.Left, box.Right};
  builder.append(py, straightEnd, {&full, 1});
  for (py = straightEnd; py < box.Bottom; ++py) appendCornerRow(py, 2 * std::int64_t(py) + 1 - bottom2);
  return builder.take();
}

// Each edge crosses the row of pixel centres y + 0.5 when its top end is at or above it and
// its bottom end below it (half-open in y). A crossing at x makes pixels from ceil(x - 0.5)
// onward lie right of the edge; the crossing is computed from the edge's top end whatever the
// polygon's direction, so neighbours sharing the edge agree on it to the pixel. A pixel is kept
// where the sum of the windings of the crossings at or left of it is not zero. The arithmetic
// is exact for corners within +-2^29, far beyond any frame.
namespace {

struct Edge {
  std::int64_t xt, yt, dx, dy;  // top end and extent, dy > 0
  std::int32_t winding;         // +1 running down, -1 running up (or flipped, see below)
};

// Appends the edges of the closed polygon through `points`; `flip` reverses their windings.
void AppendEdges(std::span<const Point> points, bool flip, std::vector<Edge>& edges) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    Point a = points[i], b = points[(i + 1) % points.size()];
    if (a.y == b.y) continue;
    std::int32_t winding = a.y < b.y ? 1 : -1;
    if (flip) winding = -winding;
    if (a.y > b.y) std::swap(a, b);
    edges.push_back({a.x, a.y, std::int64_t(b.x) - a.x, std::int64_t(b.y) - a.y, winding});
  }
}

// Twice the signed area; its sign tells the polygon's direction.
std::int64_t SignedArea2(std::span<const Point> points) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i], b = points[(i + 1) % points.size()];
    sum += std::int64_t(a.x) * b.y - std::int64_t(b.x) * a.y;
  }
  return sum;
}

// One scan down all edges with a table of the active ones.
Region ScanEdges(std::vector<Edge> edges) {
  RegionBuilder builder;
  if (edges.empty()) return builder.take();
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yt < b.yt; });
  struct Crossing {
    std::int64_t x;
    std::int32_t winding;
  };
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::vector<Region::Span> spans;
  std::size_t next = 0;
  std::int64_t y = edges.front().yt;
  while (next < edges.size() || !active.empty()) {
    std::erase_if(active, [y](const Edge* e) { return e->yt + e->dy <= y; });
    if (active.empty()) {
      if (next == edges.size()) break;
      y = std::max(y, edges[next].yt);
    }
    for (; next < edges.size() && edges[next].yt == y; ++next) active.push_back(&edges[next]);
    if (active.empty()) continue;
    crossings.clear();
    for (const Edge* e : active) {
      // ceil(xt + (y + 0.5 - yt) * dx / dy - 0.5), worked over 2 * dy.
      const std::int64_t numerator = 2 * e->xt * e->dy + (2 * (y - e->yt) + 1) * e->dx - e->dy;
      crossings.push_back({CeilDiv(numerator, 2 * e->dy), e->winding});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    spans.clear();
    std::int32_t winding = 0;
    for (std::size_t k = 0; k < crossings.size();) {
      const std::int64_t x = crossings[k].x;
      const bool wasInside = winding != 0;
      for (; k < crossings.size() && crossings[k].x == x; ++k) winding += crossings[k].winding;
      const bool inside = winding != 0;
      if (inside && !wasInside) spans.push_back({static_cast<std::int32_t>(x), 0});
      if (!inside && wasInside) spans.back().x1 = static_cast<std::int32_t>(x);
    }
    builder.append(static_cast<std::int32_t>(y), static_cast<std::int32_t>(y + 1), spans);
    ++y;
  }
  return builder.take();
}

}  // namespace

Region Region::polygon(std::span<const Point> points) {
  std::vector<Edge> edges;
  AppendEdges(points, false, edges);
  return ScanEdges(std::move(edges));
}

// Turned so that every polygon winds the same way, the insides of simple polygons each count
// +1, and the sum is non-zero exactly where at least one holds the pixel. Each polygon's own
// crossings are those polygon() computes, so the result equals uniting them one by one.
Region Region::unionOfSimplePolygons(std::span<const Point> points, std::span<const std::uint32_t> corners) {
  std::vector<Edge> edges;
  std::size_t first = 0;
  for (const std::uint32_t count : corners) {
    if (first + count > points.size()) break;
    const std::span<const Point> polygon = points.subspan(first, count);
    AppendEdges(polygon, SignedArea2(polygon) < 0, edges);
    first += count;
  }
  return ScanEdges(std::move(edges));
}

}  // namespace tavrel
