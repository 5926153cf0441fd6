#include "stage/styles/RotateInto.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "stage/styles/RotateSteps.h"

namespace tavrel {

using namespace rotate;

namespace {

struct Columns {
  std::int32_t first = 0, last = 0;  // [first, last)
};

std::int64_t floorDiv(__int128 a, std::int64_t b) {  // b > 0
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q > INT64_MAX ? INT64_MAX : q < INT64_MIN ? INT64_MIN : static_cast<std::int64_t>(q);
}

// The columns x of [0, width) at which the stepped coordinate floor((at0 + x * step) / 2^F)
// lies in [lo, hi]; it moves monotonically along a row, so they are one interval.
Columns columnsWhere(std::int64_t at0, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int32_t width) {
  const __int128 low = __int128(lo) * One, high = __int128(hi + 1) * One;  // lo*2^F <= at < (hi+1)*2^F
  std::int64_t first, last;
  if (step == 0) {
    const bool all = at0 >= low && at0 < high;
    return all ? Columns{0, width} : Columns{};
  }
  if (step > 0) {  // x >= ceil((low - at0) / step) and x < ceil((high - at0) / step)
    first = -floorDiv(at0 - low, step);
    last = -floorDiv(at0 - high, step);
  } else {  // x >= floor((at0 - high) / -step) + 1 and x <= floor((at0 - low) / -step)
    first = floorDiv(at0 - high, -step) + 1;
    last = floorDiv(at0 - low, -step) + 1;
  }
  first = std::clamp<std::int64_t>(first, 0, width);
  last = std::clamp<std::int64_t>(last, first, width);
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
}

Columns intersect(Columns a, Columns b) {
  const std::int32_t first = std::max(a.first, b.first);
  return {first, std::max(first, std::min(a.last, b.last))};
}

// What one target row needs: the stepped sums at column 0 and the columns whose source points
// may lie inside (outer; the stepped point within one pixel of the source) and surely lie well
// inside (inner, see InnerRun). Columns of outer but not inner are checked pixel by pixel.
struct RowPlan {
  std::int64_t u0, v0;
  Columns outer, inner;
};

RowPlan planRow(std::int32_t y, std::int64_t cx, std::int64_t cy, std::int64_t C, std::int64_t S, std::int32_t width,
                std::int32_t sourceWidth, std::int32_t sourceHeight) {
  RowPlan plan;
  const std::int64_t dy = y - cy;
  // Stepped source coordinates plus a half, pivot included: floor(u / 2^F) is sx itself.
  plan.u0 = -cx * C - dy * S + Half + cx * One;
  plan.v0 = -cx * S + dy * C + Half + cy * One;
  plan.outer =
      intersect(columnsWhere(plan.u0, C, -1, sourceWidth, width), columnsWhere(plan.v0, S, -1, sourceHeight, width));
  plan.inner = intersect(columnsWhere(plan.u0, C, 1, sourceWidth - 2, width),
                         columnsWhere(plan.v0, S, 1, sourceHeight - 2, width));
  if (plan.inner.first >= plan.inner.last) plan.inner = {plan.outer.first, plan.outer.first};
  return plan;
}

inline void copyPixel(std::uint8_t* to, const Bitmap& source, std::int64_t sx, std::int64_t sy) {
  std::memcpy(to, source.row(static_cast<std::int32_t>(sy)) + 3 * std::size_t(sx), 3);
}

inline bool inside(std::int64_t sx, std::int64_t sy, const Bitmap& source) {
  return std::uint64_t(sx) < std::uint64_t(source.width()) && std::uint64_t(sy) < std::uint64_t(source.height());
}

// Columns [first, last) of row y, each pixel decided or taken from the formula, and checked.
void copyChecked(std::uint8_t* row, const Bitmap& source, const RowPlan& plan, std::int32_t y, std::int32_t first,
                 std::int32_t last, std::int64_t cx, std::int64_t cy, std::int64_t C, std::int64_t S,
                 const Turn& turn) {
  std::int64_t u = plan.u0 + first * C, v = plan.v0 + first * S;
  for (std::int32_t x = first; x < last; ++x, u += C, v += S) {
    std::int64_t sx, sy;
    if (Undecided(u) || Undecided(v)) {
      sx = turn.sourceX(x - cx, y - cy) + cx;
      sy = turn.sourceY(x - cx, y - cy) + cy;
    } else {
      sx = u >> FracBits;
      sy = v >> FracBits;
    }
    if (inside(sx, sy, source)) copyPixel(row + 3 * std::size_t(x), source, sx, sy);
  }
}

void rotateStepped(Bitmap& target, const Bitmap& source, std::int64_t cx, std::int64_t cy, const Turn& turn,
                   RunCopier copyInner) {
  const std::int64_t C = std::llround(std::ldexp(turn.c, FracBits));
  const std::int64_t S = std::llround(std::ldexp(turn.s, FracBits));
  const std::int32_t width = target.width(), height = target.height();

  for (std::int32_t y = 0; y < height; ++y) {
    const RowPlan plan = planRow(y, cx, cy, C, S, width, source.width(), source.height());
    const std::int32_t first = plan.outer.first, last = plan.outer.last;
    if (first >= last) continue;
    std::uint8_t* row = target.row(y);
    const std::int32_t innerFirst = std::clamp(plan.inner.first, first, last);
    const std::int32_t innerLast = std::clamp(plan.inner.last, innerFirst, last);
    copyChecked(row, source, plan, y, first, innerFirst, cx, cy, C, S, turn);
    if (innerFirst < innerLast) {
      const InnerRun run{row + 3 * std::size_t(innerFirst),
                         source.data(),
                         source.stride(),
                         plan.u0 + innerFirst * C,
                         plan.v0 + innerFirst * S,
                         C,
                         S,
                         innerLast - innerFirst,
                         innerFirst - cx,
                         y - cy,
                         cx,
                         cy,
                         &turn};
      copyInner(run);
    }
    copyChecked(row, source, plan, y, innerLast, last, cx, cy, C, S, turn);
  }
}

// Far pivots: the plain formula for every pixel.
void rotateByFormula(Bitmap& target, const Bitmap& source, std::int64_t cx, std::int64_t cy, const Turn& turn) {
  for (std::int32_t y = 0; y < target.height(); ++y) {
    std::uint8_t* out = target.row(y);
    for (std::int32_t x = 0; x < target.width(); ++x) {
      const std::int64_t sx = turn.sourceX(x - cx, y - cy) + cx, sy = turn.sourceY(x - cx, y - cy) + cy;
      if (inside(sx, sy, source)) copyPixel(out + 3 * std::size_t(x), source, sx, sy);
    }
  }
}

bool offsetsSmall(std::int64_t pivot, std::int32_t size) {
  return std::abs(pivot) <= MaxOffset && std::abs(std::int64_t(size) - 1 - pivot) <= MaxOffset;
}

}  // namespace

namespace rotate {

void RotateIntoWith(RunCopier copier, Bitmap& target, const Bitmap& source, std::int32_t cx, std::int32_t cy,
                    double angle) {
  if (!std::isfinite(angle) || target.isEmpty() || source.isEmpty()) return;
  const Turn turn{std::cos(angle), std::sin(angle)};
  if (offsetsSmall(cx, target.width()) && offsetsSmall(cy, target.height()) && source.width() <= MaxOffset &&
      source.height() <= MaxOffset) {
    rotateStepped(target, source, cx, cy, turn, copier);
  } else {
    rotateByFormula(target, source, cx, cy, turn);
  }
}

}  // namespace rotate

void RotateInto(Bitmap& target, const Bitmap& source, std::int32_t cx, std::int32_t cy, double angle) {
  RotateIntoWith(FastestRunCopier(), target, source, cx, cy, angle);
}

}  // namespace tavrel
