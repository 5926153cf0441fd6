// The reveal region of the crumbling wipes, styles 123..126: a band that grows across the frame
// with random blocks scattered ahead of its edge, dense near the edge and sparse far from it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Region.h"

namespace tavrel {

// How far blocks reach ahead of the edge, for a frame side `side` and the band's extent `reach`.
struct CrumbleSteps {
  std::int32_t e = 0;  // the depth ahead of the edge: side / 10 while the band is short of the side
  std::int32_t f = 2;  // block size, e / 20 but at least 2; bands are f thick at a pitch of f / 2
  std::int32_t n = 0;  // block positions ahead of the edge, e / f
  std::int32_t t = 0;  // the near three quarters of them, ((3 * e) / f) / 4

  static CrumbleSteps For(std::int32_t reach, std::int32_t side);
};

// rowKind 1: the band grows from the right edge (width X), 2 (any other non-zero): from the left.
// colKind 1: from the bottom (height Y), 2 (any other non-zero): from the top. 0 leaves that
// direction out. Rows are made first, then columns; each band draws one number from the
// process-wide generator per block position, farthest first: Random(i) at position i, and the
// block is placed when the draw is at most 1 (i within the near three quarters) or 0 (beyond).
// Returns std::nullopt when no band was made at all.
std::optional<Region> MakeCrumbleRegion(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                                        std::int32_t rowKind, std::int32_t colKind);

}  // namespace tavrel
