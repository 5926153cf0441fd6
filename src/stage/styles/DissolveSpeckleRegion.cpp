#include "stage/styles/DissolveSpeckleRegion.h"

#include <algorithm>
#include <vector>

#include "platform/system/Random.h"

namespace tavrel {

std::int32_t SpecklePitch(std::int32_t W, std::int32_t H, std::uint8_t percent) {
  return std::max(std::min(W, H) / 50 + percent / 10, 1);
}

std::optional<Region> MakeSpeckleRegion(std::int32_t W, std::int32_t H, std::uint8_t percent) {
  const std::int32_t d = SpecklePitch(W, H, percent);
  // Squares of one column that follow each other down the grid overlap, so each such run is
  // handed to the region as one rectangle: the same pixels with far fewer pieces.
  std::vector<Rect> squares;
  for (std::int32_t x = 0; x < W; x += d) {
    std::int32_t runTop = -1, runLast = -1;  // the first and last grid point of the open run
    for (std::int32_t y = 0; y < H; y += d) {
      if (Random(100) < percent) {
        if (runTop < 0) runTop = y;
        runLast = y;
      } else if (runTop >= 0) {
        squares.push_back({x - d, runTop - d, x + d, runLast + d});
        runTop = -1;
      }
    }
    if (runTop >= 0) squares.push_back({x - d, runTop - d, x + d, runLast + d});
  }
  if (squares.empty()) return std::nullopt;
  return Region::rects(squares);
}

}  // namespace tavrel
