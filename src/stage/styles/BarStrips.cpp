#include "stage/styles/StyleCases.h"

namespace tavrel {
// Placeholder until the bar and strip styles are built.
std::optional<Region> BarStripRegion(std::uint8_t, const FrameQuantities&) { return std::nullopt; }
}  // namespace tavrel
