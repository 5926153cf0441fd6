// A brute-force pixel set on a small grid, the reference the regions are checked against.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Region.h"
#include "support/RegionPrinter.h"

namespace tavrel::testing {

// The grid covers [Lo, Hi) in x and y, with room around the shapes so spill-over shows.
struct PixelMask {
  static constexpr int Lo = -6, Hi = 40, Side = Hi - Lo;
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(Side * Side, 0);

  bool at(int x, int y) const { return bits[(y - Lo) * Side + (x - Lo)] != 0; }
  void set(int x, int y, bool v) { bits[(y - Lo) * Side + (x - Lo)] = v; }

  static PixelMask Of(const std::function<bool(int, int)>& inside) {
    PixelMask m;
    for (int y = Lo; y < Hi; ++y)
      for (int x = Lo; x < Hi; ++x) m.set(x, y, inside(x, y));
    return m;
  }
  static PixelMask Combine(const PixelMask& a, const PixelMask& b, const std::function<bool(bool, bool)>& keep) {
    return Of([&](int x, int y) { return keep(a.at(x, y), b.at(x, y)); });
  }
  long count() const {
    long n = 0;
    for (auto b : bits) n += b;
    return n;
  }
};

// The region must hold exactly the mask's pixels on the grid, nothing outside it, be in
// canonical form, and agree with its own area.
inline void ExpectMatches(const Region& r, const PixelMask& m, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(r.isCanonical());
  int mismatches = 0;
  for (int y = PixelMask::Lo; y < PixelMask::Hi && mismatches < 5; ++y)
    for (int x = PixelMask::Lo; x < PixelMask::Hi && mismatches < 5; ++x)
      if (r.contains(x, y) != m.at(x, y)) {
        ++mismatches;
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") region " << r.contains(x, y) << " mask " << m.at(x, y);
      }
  EXPECT_EQ(r.area(), m.count()) << "the region holds pixels outside the grid";
}

}  // namespace tavrel::testing
