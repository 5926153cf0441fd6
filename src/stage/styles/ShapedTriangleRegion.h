// The triangle of the shaped reveals: the closed triangle through three corners, filled by the
// non-zero winding rule with pixel-centre sampling, so triangles that share an edge meet
// without a gap. A degenerate triangle (corners on one line) holds no pixel.
#pragma once

#include <cstdint>

#include "platform/graphics/Region.h"

namespace tavrel {

Region MakeTriangleRegion(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3);

}  // namespace tavrel
