// The bars of the blinds and lattice styles: 5-pixel bars at a 10-pixel pitch that grow from
// the frame's edges. The first set covers rows (or columns) 10k..10k+4, the second set
// 10k+5..10k+9. A kind says where each set grows from:
//
//   kind  phases  first set from         second set from
//   0     -       no bars in this direction
//   1     two     right (rows) / bottom  right / bottom
//   2     two     left / top             left / top
//   3     one     right / bottom         left / top, together with the first set
//   4     two     left / top             right / bottom
//   5     two     right / bottom         left / top
//
// With two phases the extent runs to twice the side: up to the side the first set grows (and
// snaps to full once within N pixels of it); beyond it the first set is full and the second
// set grows by the excess. Rows are made first, then columns. No random numbers are drawn.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Region.h"

namespace tavrel {

// hx: the row bars' extent; vy: the column bars' extent; N: the snap width. Returns
// std::nullopt when no piece was made (both kinds 0).
std::optional<Region> MakeBarRegion(std::int32_t hx, std::int32_t vy, std::int32_t W, std::int32_t H, std::int32_t N,
                                    std::uint8_t rowKind, std::uint8_t colKind);

}  // namespace tavrel
