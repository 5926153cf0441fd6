// Assembles a region's bands from the top down, one y-interval at a time.
//
// Callers hand in intervals in increasing y with their spans already sorted, disjoint and
// non-touching; the builder drops empty intervals, merges an interval into the band above when
// it continues it with the same spans, and computes the bounds at the end. Every way of making
// a region (shapes, the rectangle sweep, the boolean sweep) ends here, so the canonical form
// is kept in one place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/Region.h"

namespace tavrel {

class RegionBuilder {
 public:
  // Appends [y0, y1) with `spans`; y0 must not be above the end of the previous interval.
  void append(std::int32_t y0, std::int32_t y1, std::span<const Region::Span> spans);

  // The region built so far; the builder is empty afterwards.
  Region take();

 private:
  bool continuesLastBand(std::int32_t y0, std::span<const Region::Span> spans) const;

  std::vector<Region::Band> bands_;
  std::vector<Region::Span> spans_;
};

}  // namespace tavrel
