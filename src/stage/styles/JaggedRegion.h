// The ragged strips: strips 5 + (side mod 5) pixels thick at a 5-pixel pitch (so they overlap
// when the side is not a multiple of 5), each reaching the extent give or take a random jitter.
//
//   kind  rows                                  columns
//   0     none                                  none
//   1     from the right                        from the bottom
//   2     from the left                         from the top
//   3     opening from the vertical centre line opening from the horizontal centre line
//   4     closing from both side edges          closing from top and bottom
//
// The jitter is r1 - r2 of two successive Random(c) draws of the process-wide generator, with
// c = side / 7 while the extent is short of the side and 0 (no jitter, the draws still made)
// once it is reached. Kinds 1 and 2 draw one jitter per strip, kinds 3 and 4 two (j1, then j2:
// four draws). Rows first, then columns, strips from the top (left) edge on. Pieces whose
// corners come out reversed are normalised, so near the start a jittered end may reach a
// little across the centre line or the edge.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Region.h"

namespace tavrel {

// hx: the row strips' extent; vy: the column strips' extent. Returns std::nullopt when no
// piece was made.
std::optional<Region> MakeJaggedRegion(std::int32_t hx, std::int32_t vy, std::int32_t W, std::int32_t H,
                                       std::int32_t rowKind, std::int32_t colKind);

}  // namespace tavrel
