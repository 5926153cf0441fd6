// Prints a region in test failures as its bounds, area and first bands, instead of raw bytes.
#pragma once

#include <algorithm>
#include <ostream>

#include "platform/graphics/Region.h"

namespace tavrel {

inline void PrintTo(const Region& r, std::ostream* os) {
  const Rect b = r.bounds();
  *os << "Region{bounds (" << b.Left << ", " << b.Top << ", " << b.Right << ", " << b.Bottom << "), area " << r.area()
      << ", " << r.bands().size() << " bands";
  const std::size_t shown = std::min<std::size_t>(r.bands().size(), 4);
  for (std::size_t i = 0; i < shown; ++i) {
    const Region::Band& band = r.bands()[i];
    *os << "; y " << band.y0 << ".." << band.y1 << ":";
    for (const Region::Span& s : r.spansOf(band)) *os << " [" << s.x0 << ", " << s.x1 << ")";
  }
  *os << (shown < r.bands().size() ? "; ...}" : "}");
}

}  // namespace tavrel
