#include "platform/graphics/Region.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/graphics/RegionBuilder.h"

namespace tavrel {
namespace {

using Span = Region::Span;

// Combines two sorted span lists of one y-interval. Both lists are walked as sequences of
// boundaries at which "inside" toggles; a boundary of the result is written wherever the kept
// set changes, so the result is sorted, disjoint and non-touching by construction.
template <typename Keep>
void CombineSpans(std::span<const Span> a, std::span<const Span> b, Keep keep, std::vector<Span>& out) {
  out.clear();
  constexpr std::int32_t kEnd = std::numeric_limits<std::int32_t>::max();
  std::size_t ia = 0, ib = 0;  // boundary indices: 2k is x0 of span k, 2k+1 is its x1
  const std::size_t na = a.size() * 2, nb = b.size() * 2;
  auto boundary = [](std::span<const Span> s, std::size_t i) { return (i & 1) ? s[i / 2].x1 : s[i / 2].x0; };
  bool inA = false, inB = false, kept = false;
  std::int32_t start = 0;
  while (ia < na || ib < nb) {
    const std::int32_t xa = ia < na ? boundary(a, ia) : kEnd;
    const std::int32_t xb = ib < nb ? boundary(b, ib) : kEnd;
    const std::int32_t x = std::min(xa, xb);
    if (ia < na && xa == x) inA = !inA, ++ia;
    if (ib < nb && xb == x) inB = !inB, ++ib;
    const bool now = keep(inA, inB);
    if (now && !kept) start = x;
    if (!now && kept) out.push_back({start, x});
    kept = now;
  }
}

// One sweep down both regions: every y-interval where neither changes is combined span-wise.
template <typename Keep>
Region Combine(const Region& a, const Region& b, Keep keep) {
  RegionBuilder builder;
  std::vector<Span> spans;
  const auto ba = a.bands(), bb = b.bands();
  std::size_t ia = 0, ib = 0;
  constexpr std::int32_t kEnd = std::numeric_limits<std::int32_t>::max();
  std::int32_t y = std::numeric_limits<std::int32_t>::min();
  while (ia < ba.size() || ib < bb.size()) {
    const std::int32_t aTop = ia < ba.size() ? ba[ia].y0 : kEnd;
    const std::int32_t bTop = ib < bb.size() ? bb[ib].y0 : kEnd;
    if (y < aTop && y < bTop) {
      y = std::min(aTop, bTop);
      continue;
    }
    const bool aIn = aTop <= y, bIn = bTop <= y;
    const std::int32_t yEnd = std::min(aIn ? ba[ia].y1 : aTop, bIn ? bb[ib].y1 : bTop);
    const std::span<const Span> sa = aIn ? a.spansOf(ba[ia]) : std::span<const Span>{};
    const std::span<const Span> sb = bIn ? b.spansOf(bb[ib]) : std::span<const Span>{};
    CombineSpans(sa, sb, keep, spans);
    builder.append(y, yEnd, spans);
    y = yEnd;
    if (aIn && ba[ia].y1 == y) ++ia;
    if (bIn && bb[ib].y1 == y) ++ib;
  }
  return builder.take();
}

// Copies n bytes. The spans of bar and lattice regions are a few pixels wide, and a library
// call per span costs more than the copy: short runs are done as two overlapping fixed-size
// moves, which the compiler turns into single loads and stores.
inline void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    // n is 3, one pixel.
    std::memcpy(to, from, 2);
    to[n - 1] = from[n - 1];
  }
}

}  // namespace

Region Region::rect(const Rect& r) {
  const Rect n = r.normalized();
  RegionBuilder builder;
  const Span s{n.Left, n.Right};
  if (n.Left < n.Right) builder.append(n.Top, n.Bottom, {&s, 1});
  return builder.take();
}

// A sweep from the top: the rectangles are sorted once by their top edge; at each y where a
// rectangle starts or ends, the active rectangles (kept sorted by left edge) are merged into
// the spans of the interval down to the next such y.
Region Region::rects(std::span<const Rect> rs) {
  struct Active {
    std::int32_t x0, x1, bottom;
  };
  std::vector<Rect> pending;
  pending.reserve(rs.size());
  for (const Rect& r : rs) {
    const Rect n = r.normalized();
    if (!n.isEmpty()) pending.push_back(n);
  }
  std::sort(pending.begin(), pending.end(), [](const Rect& a, const Rect& b) { return a.Top < b.Top; });

  RegionBuilder builder;
  std::vector<Active> active;
  std::vector<Span> spans;
  std::size_t next = 0;
  constexpr std::int32_t kEnd = std::numeric_limits<std::int32_t>::max();
  std::int32_t y = pending.empty() ? 0 : pending.front().Top;
  while (next < pending.size() || !active.empty()) {
    std::erase_if(active, [y](const Active& a) { return a.bottom <= y; });
    if (active.empty() && next < pending.size() && pending[next].Top > y) y = pending[next].Top;
    for (; next < pending.size() && pending[next].Top == y; ++next) {
      const Rect& r = pending[next];
      const Active a{r.Left, r.Right, r.Bottom};
      active.insert(std::upper_bound(active.begin(), active.end(), a,
                                     [](const Active& p, const Active& q) { return p.x0 < q.x0; }),
                    a);
    }
    if (active.empty()) continue;
    std::int32_t yEnd = next < pending.size() ? pending[next].Top : kEnd;
    spans.clear();
    for (const Active& a : active) {
      yEnd = std::min(yEnd, a.bottom);
      if (!spans.empty() && a.x0 <= spans.back().x1)
        spans.back().x1 = std::max(spans.back().x1, a.x1);
      else
        spans.push_back({a.x0, a.x1});
    }
    builder.append(y, yEnd, spans);
    y = yEnd;
  }
  return builder.take();
}

Region Region::unionOf(std::span<const Region> regions) {
  if (regions.empty()) return {};
  if (regions.size() == 1) return regions.front();
  const std::size_t half = regions.size() / 2;
  return unionOf(regions.first(half)).united(unionOf(regions.subspan(half)));
}

Region Region::united(const Region& other) const {
  if (other.isEmpty()) return *this;
  if (isEmpty()) return other;
  return Combine(*this, other, [](bool a, bool b) { return a || b; });
}

Region Region::intersected(const Region& other) const {
  if (isEmpty() || other.isEmpty() || bounds_.intersected(other.bounds_).isEmpty()) return {};
  return Combine(*this, other, [](bool a, bool b) { return a && b; });
}

Region Region::xored(const Region& other) const {
  if (other.isEmpty()) return *this;
  if (isEmpty()) return other;
  return Combine(*this, other, [](bool a, bool b) { return a != b; });
}

bool Region::contains(std::int32_t x, std::int32_t y) const {
  const auto band =
      std::upper_bound(bands_.begin(), bands_.end(), y, [](std::int32_t v, const Band& b) { return v < b.y1; });
  if (band == bands_.end() || y < band->y0) return false;
  const auto spans = spansOf(*band);
  const auto span =
      std::upper_bound(spans.begin(), spans.end(), x, [](std::int32_t v, const Span& s) { return v < s.x1; });
  return span != spans.end() && span->x0 <= x;
}

std::int64_t Region::area() const {
  std::int64_t total = 0;
  for (const Band& b : bands_) {
    std::int64_t width = 0;
    for (const Span& s : spansOf(b)) width += std::int64_t(s.x1) - s.x0;
    total += width * (std::int64_t(b.y1) - b.y0);
  }
  return total;
}

bool operator==(const Region& a, const Region& b) {
  if (a.bands_.size() != b.bands_.size() || a.spans_.size() != b.spans_.size()) return false;
  for (std::size_t i = 0; i < a.bands_.size(); ++i) {
    const Region::Band &p = a.bands_[i], &q = b.bands_[i];
    if (p.y0 != q.y0 || p.y1 != q.y1 || p.spanCount != q.spanCount) return false;
    const auto sp = a.spansOf(p), sq = b.spansOf(q);
    if (!std::equal(sp.begin(), sp.end(), sq.begin())) return false;
  }
  return true;
}

bool Region::isCanonical() const {
  if (bands_.empty()) return spans_.empty() && bounds_ == Rect{};
  std::uint32_t expectedFirst = 0;
  Rect seen{std::numeric_limits<std::int32_t>::max(), bands_.front().y0, std::numeric_limits<std::int32_t>::min(),
            bands_.back().y1};
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const Band& b = bands_[i];
    if (b.y0 >= b.y1 || b.spanCount == 0 || b.firstSpan != expectedFirst) return false;
    if (std::size_t(b.firstSpan) + b.spanCount > spans_.size()) return false;
    expectedFirst += b.spanCount;
    if (i > 0) {
      const Band& prev = bands_[i - 1];
      if (prev.y1 > b.y0) return false;
      const auto ps = spansOf(prev), bs = spansOf(b);
      if (prev.y1 == b.y0 && std::equal(ps.begin(), ps.end(), bs.begin(), bs.end())) return false;
    }
    const auto spans = spansOf(b);
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (spans[k].x0 >= spans[k].x1) return false;
      if (k > 0 && spans[k - 1].x1 >= spans[k].x0) return false;
    }
    seen.Left = std::min(seen.Left, spans.front().x0);
    seen.Right = std::max(seen.Right, spans.back().x1);
  }
  return expectedFirst == spans_.size() && seen == bounds_;
}

void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& region) {
  const std::int32_t width = std::min(target.width(), source.width());
  const std::int32_t height = std::min(target.height(), source.height());
  if (width <= 0 || height <= 0 || region.isEmpty()) return;
  // Row by row, so both bitmaps are read and written in memory order.
  for (const Region::Band& band : region.bands()) {
    const std::int32_t y0 = std::max(band.y0, 0), y1 = std::min(band.y1, height);
    if (y0 >= y1) continue;
    const auto spans = region.spansOf(band);
    for (std::int32_t y = y0; y < y1; ++y) {
      std::uint8_t* to = target.row(y);
      const std::uint8_t* from = source.row(y);
      for (const Region::Span& span : spans) {
        const std::int32_t x0 = std::max(span.x0, 0), x1 = std::min(span.x1, width);
        if (x0 >= x1) continue;
        const std::size_t offset = std::size_t(x0) * 3;
        CopyBytes(to + offset, from + offset, std::size_t(x1 - x0) * 3);
      }
    }
  }
}

}  // namespace tavrel
