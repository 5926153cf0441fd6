/*
 * Bands sit in one vector and name their spans in a shared span vector by first index and count.
 * Append adds or extends bands in y order, and take moves both vectors into a Region with computed
 * bounds.
 */
#include "platform/graphics/RegionBuilder.h"

#include <algorithm>
#include <cassert>

namespace tavrel {

bool RegionBuilder::continuesLastBand(std::int32_t y0, std::span<const Region::Span> spans) const {
  if (bands_.empty()) return false;
  const Region::Band& last = bands_.back();
  // A merge happens only when the interval starts exactly at the last band's end and has equal
  // spans; any gap in y keeps the bands separate.
  if (last.y1 != y0 || last.spanCount != spans.size()) return false;
  return std::equal(spans.begin(), spans.end(), spans_.begin() + last.firstSpan);
}

void RegionBuilder::append(std::int32_t y0, std::int32_t y1, std::span<const Region::Span> spans) {
  if (y1 <= y0 || spans.empty()) return;
  assert(bands_.empty() || bands_.back().y1 <= y0);
  if (continuesLastBand(y0, spans)) {
    bands_.back().y1 = y1;
    return;
  }
  bands_.push_back({y0, y1, static_cast<std::uint32_t>(spans_.size()), static_cast<std::uint32_t>(spans.size())});
  spans_.insert(spans_.end(), spans.begin(), spans.end());
}

Region RegionBuilder::take() {
  Region r;
  if (!bands_.empty()) {
    std::int32_t left = spans_.front().x0, right = spans_.front().x1;
    for (const Region::Band& b : bands_) {
      // Spans within a band are sorted, so the band's first span gives its left edge and its last
      // span its right.
      left = std::min(left, spans_[b.firstSpan].x0);
      right = std::max(right, spans_[b.firstSpan + b.spanCount - 1].x1);
    }
    r.bounds_ = {left, bands_.front().y0, right, bands_.back().y1};
  }
  r.bands_ = std::move(bands_);
  r.spans_ = std::move(spans_);
  bands_.clear();
  spans_.clear();
  assert(r.isCanonical());
  return r;
}

}  // namespace tavrel
