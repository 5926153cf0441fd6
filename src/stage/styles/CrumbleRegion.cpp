#include "stage/styles/CrumbleRegion.h"

#include <vector>

#include "platform/system/Random.h"

namespace tavrel {

CrumbleSteps CrumbleSteps::For(std::int32_t reach, std::int32_t side) {
  CrumbleSteps k;
  k.e = reach < side ? side / 10 : 0;
  k.f = k.e / 20 < 2 ? 2 : k.e / 20;
  k.n = k.e / k.f;
  k.t = ((3 * k.e) / k.f) / 4;
  return k;
}

namespace {

// One direction of the crumble, written along a "run" axis (the one the band grows along) and
// an "across" axis (the one the bands are stacked along); `place` turns (run0, run1, across0,
// across1) into a frame rectangle. fromFar says the band grows from the far edge (right or
// bottom) rather than from the near one.
template <typename Place>
void crumble(std::int32_t reach, std::int32_t side, std::int32_t across, bool fromFar, Place place,
             std::vector<Rect>& out) {
  const CrumbleSteps k = CrumbleSteps::For(reach, side);
  const std::int32_t pitch = k.f / 2;
  for (std::int32_t a = 0; a < across; a += pitch) {
    if (fromFar) {
      out.push_back(place(side - reach, side, a, a + k.f));
    } else {
      out.push_back(place(0, reach, a, a + k.f));
    }
    for (std::int32_t i = k.n; i >= 1; --i) {
      const std::uint32_t limit = i <= k.t ? 1 : 0;
      if (Random(static_cast<std::uint32_t>(i)) > limit) continue;
      if (fromFar) {
        const std::int32_t start = side - reach - k.f * i;
        out.push_back(place(start, start + k.f, a, a + k.f));
      } else {
        out.push_back(place(reach + k.f * (i - 1), reach + k.f * i, a, a + k.f));
      }
    }
  }
}

}  // namespace

std::optional<Region> MakeCrumbleRegion(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                                        std::int32_t rowKind, std::int32_t colKind) {
  std::vector<Rect> pieces;
  bool made = false;
  if (rowKind != 0) {
    made = made || H > 0;
    crumble(X, W, H, rowKind == 1,
            [](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) { return Rect{x0, y0, x1, y1}; },
            pieces);
  }
  if (colKind != 0) {
    made = made || W > 0;
    crumble(Y, H, W, colKind == 1,
            [](std::int32_t y0, std::int32_t y1, std::int32_t x0, std::int32_t x1) { return Rect{x0, y0, x1, y1}; },
            pieces);
  }
  if (!made) return std::nullopt;
  return Region::rects(pieces);
}

}  // namespace tavrel
