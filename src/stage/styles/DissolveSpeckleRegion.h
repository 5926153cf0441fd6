// The reveal region of the speckle dissolve, style 127: random squares on a grid, more and
// larger as the transition advances.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics/Region.h"

namespace tavrel {

// The grid pitch: (the smaller of W and H) / 50 + percent / 10, at least 1.
std::int32_t SpecklePitch(std::int32_t W, std::int32_t H, std::uint8_t percent);

// For the grid points x = 0, d, 2d, ... (outer) and y = 0, d, 2d, ... (inner) inside W x H, one
// draw Random(100) each from the process-wide generator; a draw below `percent` places the
// square (x - d, y - d, x + d, y + d). Returns std::nullopt when no square was placed.
std::optional<Region> MakeSpeckleRegion(std::int32_t W, std::int32_t H, std::uint8_t percent);

}  // namespace tavrel
