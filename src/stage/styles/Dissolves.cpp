// The dissolves (123..127) and the pixel effects (118..122).
//
// The cross-fade and the four swings draw the whole frame into the screen themselves; the
// dissolves only build the reveal region, through which the composer copies the picture.
#include <array>
#include <numbers>

#include "stage/styles/BlendBitmaps.h"
#include "stage/styles/CrumbleRegion.h"
#include "stage/styles/RotateInto.h"
#include "stage/styles/DissolveSpeckleRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {

namespace {

constexpr std::uint8_t FirstSwing = 119;
constexpr std::uint8_t FirstCrumble = 123;
constexpr std::uint8_t Speckle = 127;

// The pivot of each swing, just outside one corner: -1 stands left of or above the frame,
// `true` in `atFar` puts it one past the right (W) or bottom (H) edge.
struct Pivot {
  bool xAtFar, yAtFar;
};
constexpr std::array<Pivot, 4> SwingPivots{{
    {false, false},  // 119: top-left, the picture swings down into place
    {false, true},   // 120: bottom-left, it swings in from the left
    {true, false},   // 121: top-right, it swings in from the right
    {true, true},    // 122: bottom-right, it swings up from below
}};

// The crumble's directions per style: rows from the right (1) or left (2), columns from the
// bottom (1) or top (2), 0 for none.
struct CrumbleKinds {
  std::int32_t rowKind, colKind;
};
constexpr std::array<CrumbleKinds, 4> CrumbleStyles{{
    {1, 0},  // 123: wipe from the right
    {2, 0},  // 124: from the left
    {0, 1},  // 125: from the bottom
    {0, 2},  // 126: from the top
}};

// A quarter turn at Progress 0, falling linearly to none at 100.
double swingAngle(std::uint8_t progress) { return (100 - progress) * std::numbers::pi / 200; }

}  // namespace

std::optional<Region> DissolveRegion(std::uint8_t style, const FrameQuantities& q) {
  if (style == Speckle) return MakeSpeckleRegion(q.W, q.H, q.Progress);
  if (style >= FirstCrumble && style < Speckle) {
    const CrumbleKinds kinds = CrumbleStyles[style - FirstCrumble];
    return MakeCrumbleRegion(q.X, q.Y, q.W, q.H, kinds.rowKind, kinds.colKind);
  }
  return std::nullopt;
}

void DrawPixelEffect(std::uint8_t style, Bitmap& screen, const Bitmap& picture, const FrameQuantities& q) {
  if (style == 118) {
    BlendBitmaps(screen, picture, q.Progress);
  } else if (style >= FirstSwing && style < FirstCrumble) {
    const Pivot pivot = SwingPivots[style - FirstSwing];
    RotateInto(screen, picture, pivot.xAtFar ? q.W : -1, pivot.yAtFar ? q.H : -1, swingAngle(q.Progress));
  }
}

}  // namespace tavrel
