#include "stage/styles/StyleCases.h"

namespace tavrel {
// Placeholders until the dissolves and pixel effects are built.
std::optional<Region> DissolveRegion(std::uint8_t, const FrameQuantities&) { return std::nullopt; }
void DrawPixelEffect(std::uint8_t, Bitmap&, const Bitmap&, const FrameQuantities&) {}
}  // namespace tavrel
