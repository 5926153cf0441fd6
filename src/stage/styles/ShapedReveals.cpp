#include "stage/styles/StyleCases.h"

namespace tavrel {
// Placeholder until the shaped reveals are built: no region, so nothing of the picture shows
// before the last frame.
std::optional<Region> ShapedRevealRegion(std::uint8_t, const FrameQuantities&) { return std::nullopt; }
}  // namespace tavrel
