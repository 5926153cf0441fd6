/*
 * Builds a random speckle region: every grid point one pitch apart draws once from the generator
 * and may add a square centred on it.
 */
#include "stage/styles/SpeckleRegion.h"

#include <algorithm>
#include <vector>

#include "platform/system/Random.h"

namespace tavrel {

// For 800 by 600 at 35 percent: 600/50 + 35/10 = 15; never below 1.
std::int32_t SpecklePitch(std::int32_t W, std::int32_t H, std::uint8_t percent) {
  return std::max(std::min(W, H) / 50 + percent / 10, 1);
}

std::optional<Region> MakeSpeckleRegion(std::int32_t W, std::int32_t H, std::uint8_t percent) {
  const std::int32_t d = SpecklePitch(W, H, percent);
  std::vector<Rect> squares;
  for (std::int32_t x = 0; x < W; x += d) {
    for (std::int32_t y = 0; y < H; y += d) {
      if (Random(100) < percent) squares.push_back({x - d, y - d, x + d, y + d});
    }
  }
  if (squares.empty()) return std::nullopt;
  return Region::rects(squares);
}

}  // namespace tavrel
