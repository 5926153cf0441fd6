#include "stage/styles/JaggedRegion.h"

#include <vector>

#include "platform/system/Random.h"

namespace tavrel {
namespace {

// r1 - r2 of two successive draws, in this order.
std::int32_t Jitter(std::int32_t c) {
  const std::int32_t r1 = static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(c)));
  const std::int32_t r2 = static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(c)));
  return r1 - r2;
}

// Strips across a frame `across` wide and `along` high, in row terms (x along `across`);
// `place` turns them into columns for the other direction. `half` is across / 2.
template <typename Place>
void AppendStrips(std::int32_t extent, std::int32_t across, std::int32_t along, std::int32_t kind, Place place) {
  const std::int32_t c = extent < across ? across / 7 : 0;
  const std::int32_t half = across / 2;
  const std::int32_t thickness = 5 + along % 5;
  for (std::int32_t y = 0; y < along; y += 5) {
    const std::int32_t yb = y + thickness;
    switch (kind) {
      case 1:
        place(across - extent + Jitter(c), y, across, yb);
        break;
      case 2:
        place(0, y, extent + Jitter(c), yb);
        break;
      case 3: {
        const std::int32_t j1 = Jitter(c);
        const std::int32_t j2 = Jitter(c);
        place((across - extent + j1) / 2, y, half, yb);
        place(half, y, (across + extent + j2) / 2, yb);
        break;
      }
      case 4: {
        const std::int32_t j1 = Jitter(c);
        const std::int32_t j2 = Jitter(c);
        place(across - (extent + j1) / 2, y, across, yb);
        place(0, y, (extent + j2) / 2, yb);
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace

std::optional<Region> MakeJaggedRegion(std::int32_t hx, std::int32_t vy, std::int32_t W, std::int32_t H,
                                       std::int32_t rowKind, std::int32_t colKind) {
  // Collected and united at once; the normalisation of reversed pieces happens in Region::rects.
  std::vector<Rect> pieces;
  bool made = false;
  if (rowKind != 0) {
    AppendStrips(hx, W, H, rowKind, [&](std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
      pieces.push_back({l, t, r, b});
      made = true;
    });
  }
  if (colKind != 0) {
    AppendStrips(vy, H, W, colKind, [&](std::int32_t t, std::int32_t l, std::int32_t b, std::int32_t r) {
      pieces.push_back({l, t, r, b});
      made = true;
    });
  }
  if (!made) return std::nullopt;
  return Region::rects(pieces);
}

}  // namespace tavrel
