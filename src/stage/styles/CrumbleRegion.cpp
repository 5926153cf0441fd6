#include "stage/styles/CrumbleRegion.h"

#include <algorithm>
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
//
// Consecutive bands lie f / 2 apart and are f thick, so they overlap: the bands together are
// one rectangle, and the blocks at one position i in consecutive bands are one rectangle too.
// The draws are made band by band exactly as the blocks are chosen; only the pieces handed to
// the region are merged, which keeps the same pixels with a fraction of the rectangles.
template <typename Place>
void crumble(std::int32_t reach, std::int32_t side, std::int32_t across, bool fromFar, Place place,
             std::vector<Rect>& out) {
  const CrumbleSteps k = CrumbleSteps::For(reach, side);
  const std::int32_t pitch = k.f / 2;
  const std::int32_t bandStart = fromFar ? side - reach : 0, bandEnd = fromFar ? side : reach;
  auto blockStart = [&](std::int32_t i) { return fromFar ? side - reach - k.f * i : reach + k.f * (i - 1); };
  // openSince[i]: where the run of consecutive bands holding block i began, or -1.
  std::vector<std::int32_t> openSince(std::size_t(std::max(k.n, 0)) + 1, -1);
  auto close = [&](std::int32_t i, std::int32_t lastBand) {
    const std::int32_t b = blockStart(i);
    out.push_back(place(b, b + k.f, openSince[std::size_t(i)], lastBand + k.f));
    openSince[std::size_t(i)] = -1;
  };
  std::int32_t lastBand = -1;
  for (std::int32_t a = 0; a < across; a += pitch) {
    for (std::int32_t i = k.n; i >= 1; --i) {
      const std::uint32_t limit = i <= k.t ? 1 : 0;
      const bool placed = Random(static_cast<std::uint32_t>(i)) <= limit;
      std::int32_t& open = openSince[std::size_t(i)];
      // Written so that only the closing of a run branches; placing is a coin toss.
      if (!placed && open >= 0) close(i, lastBand);
      open = placed ? (open < 0 ? a : open) : -1;
    }
    lastBand = a;
  }
  if (lastBand < 0) return;
  out.push_back(place(bandStart, bandEnd, 0, lastBand + k.f));
  for (std::int32_t i = 1; i <= k.n; ++i)
    if (openSince[std::size_t(i)] >= 0) close(i, lastBand);
}

}  // namespace

std::optional<Region> MakeCrumbleRegion(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                                        std::int32_t rowKind, std::int32_t colKind) {
  std::vector<Rect> pieces;
  pieces.reserve(1024);
  bool made = false;
  if (rowKind != 0) {
    made = made || H > 0;
    crumble(
        X, W, H, rowKind == 1,
        [](std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
          return Rect{x0, y0, x1, y1};
        },
        pieces);
  }
  if (colKind != 0) {
    made = made || W > 0;
    crumble(
        Y, H, W, colKind == 1,
        [](std::int32_t y0, std::int32_t y1, std::int32_t x0, std::int32_t x1) {
          return Rect{x0, y0, x1, y1};
        },
        pieces);
  }
  if (!made) return std::nullopt;
  return Region::rects(pieces);
}

}  // namespace tavrel
