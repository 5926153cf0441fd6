// The bar and strip reveals (60..68, 71..79, 86..109): blinds, lattices and ragged strips.
// Each style is one call of MakeBarRegion or MakeJaggedRegion with the extents and kinds of
// its row in the tables below; style 99 keeps only where two lattices overlap.
#include <array>

#include "stage/styles/BarRegion.h"
#include "stage/styles/JaggedRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

// What a style passes as an extent: nothing, the scaled side, or twice it (two phases).
enum class Extent : std::uint8_t { None, Once, Twice };

std::int32_t ExtentOf(Extent e, std::int32_t scaled) {
  switch (e) {
    case Extent::Once:
      return scaled;
    case Extent::Twice:
      return 2 * scaled;
    case Extent::None:
      break;
  }
  return 0;
}

struct BarStyle {
  std::uint8_t style;
  Extent rows, cols;  // hx from X, vy from Y
  bool snap;          // N, or 0 where both sets fill together without snap
  std::uint8_t rowKind, colKind;
};

constexpr std::array<BarStyle, 23> BarStyles{{
    // Horizontal blinds.
    {60, Extent::Twice, Extent::None, true, 1, 0},
    {61, Extent::Twice, Extent::None, true, 2, 0},
    {62, Extent::Twice, Extent::None, true, 4, 0},
    {63, Extent::Twice, Extent::None, true, 5, 0},
    {64, Extent::Once, Extent::None, false, 3, 0},
    // Vertical blinds.
    {71, Extent::None, Extent::Twice, true, 0, 1},
    {72, Extent::None, Extent::Twice, true, 0, 2},
    {73, Extent::None, Extent::Twice, true, 0, 4},
    {74, Extent::None, Extent::Twice, true, 0, 5},
    {75, Extent::None, Extent::Once, false, 0, 3},
    // Woven lattices: rows and columns at the same time.
    {86, Extent::Twice, Extent::Twice, true, 1, 1},
    {87, Extent::Twice, Extent::Twice, true, 1, 2},
    {88, Extent::Twice, Extent::Twice, true, 2, 1},
    {89, Extent::Twice, Extent::Twice, true, 2, 2},
    {90, Extent::Twice, Extent::Twice, true, 4, 4},
    {91, Extent::Twice, Extent::Twice, true, 4, 5},
    {92, Extent::Twice, Extent::Twice, true, 5, 4},
    {93, Extent::Twice, Extent::Twice, true, 5, 5},
    // Single-phase lattices: the two-phase kind fills only its first set.
    {94, Extent::Once, Extent::Once, true, 1, 3},
    {95, Extent::Once, Extent::Once, true, 2, 3},
    {96, Extent::Once, Extent::Once, true, 3, 1},
    {97, Extent::Once, Extent::Once, true, 3, 2},
    {98, Extent::Once, Extent::Once, false, 3, 3},
}};

struct JaggedStyle {
  std::uint8_t style;
  bool rows, cols;  // hx = X and vy = Y where set, else 0
  std::int32_t rowKind, colKind;
};

constexpr std::array<JaggedStyle, 18> JaggedStyles{{
    {65, true, false, 1, 0},
    {66, true, false, 2, 0},
    {67, true, false, 3, 0},
    {68, true, false, 4, 0},
    {76, false, true, 0, 1},
    {77, false, true, 0, 2},
    {78, false, true, 0, 3},
    {79, false, true, 0, 4},
    {100, true, true, 1, 1},
    {101, true, true, 1, 2},
    {102, true, true, 2, 1},
    {103, true, true, 2, 2},
    {104, true, true, 1, 3},
    {105, true, true, 2, 3},
    {106, true, true, 3, 1},
    {107, true, true, 3, 2},
    {108, true, true, 3, 3},
    {109, true, true, 4, 4},
}};

constexpr std::uint8_t OverlapOfLattices = 99;

std::optional<Region> Bars(const BarStyle& s, const FrameQuantities& q) {
  return MakeBarRegion(ExtentOf(s.rows, q.X), ExtentOf(s.cols, q.Y), q.W, q.H, s.snap ? q.N : 0, s.rowKind, s.colKind);
}

}  // namespace

std::optional<Region> BarStripRegion(std::uint8_t style, const FrameQuantities& q) {
  for (const BarStyle& s : BarStyles)
    if (s.style == style) return Bars(s, q);
  for (const JaggedStyle& s : JaggedStyles)
    if (s.style == style) return MakeJaggedRegion(s.rows ? q.X : 0, s.cols ? q.Y : 0, q.W, q.H, s.rowKind, s.colKind);
  if (style == OverlapOfLattices) {
    // The right-and-bottom lattice first, then the left-and-top one; only their overlap shows.
    const std::optional<Region> a = MakeBarRegion(2 * q.X, 2 * q.Y, q.W, q.H, q.N, 1, 1);
    const std::optional<Region> b = MakeBarRegion(2 * q.X, 2 * q.Y, q.W, q.H, q.N, 2, 2);
    if (!a || !b) return std::nullopt;
    return b->intersected(*a);
  }
  return std::nullopt;
}

}  // namespace tavrel
