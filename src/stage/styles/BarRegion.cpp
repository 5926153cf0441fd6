#include "stage/styles/BarRegion.h"

#include <vector>

namespace tavrel {
namespace {

// Row bars over a frame `across` wide and `along` high, appended as (left, top, right, bottom)
// in row terms; `place` turns them into columns when the caller sweeps the other direction.
template <typename Place>
void AppendBars(std::int32_t extent, std::int32_t across, std::int32_t along, std::int32_t N, std::uint8_t kind,
                Place place) {
  const bool second = extent > across;
  for (std::int32_t y = second ? 5 : 0; y < along + 5; y += 10) {
    if (second) {
      // The first set is full; the second set grows by the excess over the side.
      place(0, y - 5, across, y);
      if (kind == 1 || kind == 4) place(2 * across - extent, y, across, y + 5);
      if (kind == 2 || kind == 5) place(0, y, extent - across, y + 5);
      continue;
    }
    // The snap: within N of the side, the first set is completed at once.
    if (extent + N > across) extent = across;
    switch (kind) {
      case 1:
      case 5:
        place(across - extent, y, across, y + 5);
        break;
      case 2:
      case 4:
        place(0, y, extent, y + 5);
        break;
      case 3:
        place(across - extent, y, across, y + 5);
        place(0, y + 5, extent, y + 10);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::optional<Region> MakeBarRegion(std::int32_t hx, std::int32_t vy, std::int32_t W, std::int32_t H, std::int32_t N,
                                    std::uint8_t rowKind, std::uint8_t colKind) {
  // The pieces are collected and united at once: the same pixel set as uniting them in turn.
  std::vector<Rect> pieces;
  bool made = false;
  if (rowKind != 0) {
    AppendBars(hx, W, H, N, rowKind, [&](std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
      pieces.push_back({l, t, r, b});
      made = true;
    });
  }
  if (colKind != 0) {
    AppendBars(vy, H, W, N, colKind, [&](std::int32_t t, std::int32_t l, std::int32_t b, std::int32_t r) {
      pieces.push_back({l, t, r, b});
      made = true;
    });
  }
  if (!made) return std::nullopt;
  return Region::rects(pieces);
}

}  // namespace tavrel
