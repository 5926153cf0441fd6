// A region: a set of pixels built from rectangles, rounded rectangles and polygons, combined by
// union, intersection and exclusive-or, through which a bitmap can be copied.
//
// Representation: a canonical sorted list of y-bands; each band is a sorted list of disjoint,
// non-touching half-open x-spans [x0, x1), and no two vertically adjacent bands hold the same
// spans. Coordinates are pixels with the rectangle convention of Geometry.h; a region may reach
// outside any bitmap (the outside part has no effect on a copy). Every way of making a region
// ends in one builder that keeps this form; debug builds check it (isCanonical) on each result.
//
// The boolean operations are one sweep down both regions. Building from many rectangles at
// once sorts them once and sweeps, so the thousands of squares of a dissolve cost one pass,
// not thousands of unions; many triangles are likewise scanned together (unionOfSimplePolygons).
//
// Shapes that share an edge leave no gap: rasterisation samples pixel centres, so two shapes
// on either side of a common edge cover complementary pixels along it. Rounded rectangles take
// a pixel when its centre lies inside the rectangle and inside the corner ellipses (border
// included); polygons follow the rule written at polygon().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

class Region {
 public:
  struct Span {
    std::int32_t x0, x1;  // [x0, x1)
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    std::int32_t y0, y1;      // [y0, y1)
    std::uint32_t firstSpan;  // index into spans()
    std::uint32_t spanCount;
  };

  Region() = default;  // holds no pixel

  // A rectangle, normalised first (reversed edges are swapped).
  static Region rect(const Rect& r);
  // The union of many rectangles, each normalised; one sort and merge.
  static Region rects(std::span<const Rect> rs);
  // The rectangle (x1, y1, x2, y2), normalised, with each corner cut by a quarter of an ellipse
  // ew wide and eh high. ew is first limited to the rectangle's width and eh to its height;
  // with either below 2 the shape is the plain rectangle.
  static Region roundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t ew,
                          std::int32_t eh);
  // A closed polygon through the points, filled by the non-zero winding rule. A pixel belongs
  // to it when its centre (x + 0.5, y + 0.5) is inside; a centre exactly on an edge belongs to
  // the side the edge's interior lies right of (and below, for a centre on a vertex's row), so
  // two polygons with a common edge split the pixels along it without gap or overlap.
  static Region polygon(std::span<const Point> points);
  // The union of simple polygons (no edge crossing another of the same polygon), given one
  // after another: polygon i is the next corners[i] points. One scan over all edges, pixel for
  // pixel the same as uniting polygon() of each; a self-crossing polygon needs that way instead.
  static Region unionOfSimplePolygons(std::span<const Point> points, std::span<const std::uint32_t> corners);
  // The union of many regions, merged pairwise in a balanced tree.
  static Region unionOf(std::span<const Region> regions);

  Region united(const Region& other) const;
  Region intersected(const Region& other) const;
  Region xored(const Region& other) const;
  void unite(const Region& other) { *this = united(other); }
  void intersect(const Region& other) { *this = intersected(other); }
  void xorWith(const Region& other) { *this = xored(other); }

  bool isEmpty() const { return bands_.empty(); }
  // The smallest rectangle holding every pixel; (0,0,0,0) when empty.
  Rect bounds() const { return bounds_; }
  bool contains(std::int32_t x, std::int32_t y) const;
  std::int64_t area() const;

  std::span<const Band> bands() const { return bands_; }
  std::span<const Span> spans() const { return spans_; }
  std::span<const Span> spansOf(const Band& b) const { return {spans_.data() + b.firstSpan, b.spanCount}; }

  friend bool operator==(const Region& a, const Region& b);

  // Checks the canonical form (sorted bands, sorted disjoint non-touching spans, no two
  // adjacent bands with equal spans, bounds); true when it holds.
  bool isCanonical() const;

 private:
  friend class RegionBuilder;

  std::vector<Band> bands_;
  std::vector<Span> spans_;
  Rect bounds_{};
};

// Copies the pixels of `source` that lie inside `region` onto the same places of `target`
// (both at (0, 0), unscaled); pixels outside either bitmap are left alone.
void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& region);

}  // namespace tavrel
