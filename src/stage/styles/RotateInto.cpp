#include "stage/styles/RotateInto.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace tavrel {

namespace {

// The row loop steps the two sums in 64-bit fixed point with FracBits fractional bits instead of
// taking two products per pixel. Why that gives the very same integers as the double formula:
//
// Let C and S be cos and sin (the doubles) scaled by 2^FracBits and rounded, so each is within
// 2^-(FracBits+1) of the scaled double. The integer sum dx*C - dy*S is stepped exactly (integer
// additions), and as long as |dx|, |dy| <= MaxOffset = 2^17 it lies within
// (|dx| + |dy|) * 2^-45 <= 2^-27 of the exact value dx*cos - dy*sin of the two doubles.
// The double formula itself rounds three times, each time by at most half a unit in the last
// place of a number below 2^18, so it lies within 2^-34 of that exact value (with or without a
// fused multiply-add). The two are therefore less than 2^-26 apart. Wherever the fixed-point
// sum is at least 2^-26 away from every half-integer, both round to the same integer; only
// inside that narrow zone (about one pixel in 2^25) the pixel is computed by the double formula.
constexpr int FracBits = 44;
constexpr std::int64_t One = std::int64_t(1) << FracBits;
constexpr std::int64_t Half = One >> 1;
constexpr std::int64_t FracMask = One - 1;
constexpr std::int64_t Margin = std::int64_t(1) << (FracBits - 26);
constexpr std::int64_t MaxOffset = std::int64_t(1) << 17;

// The double formula, products rounded on their own; halves to even under the default rounding.
inline std::int64_t nearestOf(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

struct Turn {
  double c, s;
  std::int64_t sourceX(std::int64_t dx, std::int64_t dy) const {
    const double a = double(dx) * c;
    const double b = double(dy) * s;
    return nearestOf(a - b);
  }
  std::int64_t sourceY(std::int64_t dx, std::int64_t dy) const {
    const double a = double(dx) * s;
    const double b = double(dy) * c;
    return nearestOf(a + b);
  }
};

inline void copyPixel(std::uint8_t* to, const Bitmap& source, std::int64_t sx, std::int64_t sy) {
  std::memcpy(to, source.row(static_cast<std::int32_t>(sy)) + 3 * std::size_t(sx), 3);
}

inline bool inside(std::int64_t sx, std::int64_t sy, const Bitmap& source) {
  return std::uint64_t(sx) < std::uint64_t(source.width()) && std::uint64_t(sy) < std::uint64_t(source.height());
}

// Near a half-integer (the fraction of value + 1/2 near 0 or 1): the fixed point cannot decide.
inline bool undecided(std::int64_t shifted) { return ((shifted + Margin) & FracMask) < 2 * Margin; }

void rotateByFormula(Bitmap& target, const Bitmap& source, std::int64_t cx, std::int64_t cy, const Turn& turn) {
  for (std::int32_t y = 0; y < target.height(); ++y) {
    std::uint8_t* out = target.row(y);
    const std::int64_t dy = y - cy;
    for (std::int32_t x = 0; x < target.width(); ++x) {
      const std::int64_t dx = x - cx;
      const std::int64_t sx = turn.sourceX(dx, dy) + cx, sy = turn.sourceY(dx, dy) + cy;
      if (inside(sx, sy, source)) copyPixel(out + 3 * std::size_t(x), source, sx, sy);
    }
  }
}

void rotateStepped(Bitmap& target, const Bitmap& source, std::int64_t cx, std::int64_t cy, const Turn& turn) {
  const std::int64_t C = std::llround(std::ldexp(turn.c, FracBits));
  const std::int64_t S = std::llround(std::ldexp(turn.s, FracBits));
  const std::int32_t width = target.width();
  for (std::int32_t y = 0; y < target.height(); ++y) {
    std::uint8_t* out = target.row(y);
    const std::int64_t dy = y - cy;
    // The sums at x = 0, offset by a half so that the floor (arithmetic shift) is the nearest.
    std::int64_t u = -cx * C - dy * S + Half;
    std::int64_t v = -cx * S + dy * C + Half;
    for (std::int32_t x = 0; x < width; ++x, u += C, v += S) {
      std::int64_t sx, sy;
      if (undecided(u) || undecided(v)) [[unlikely]] {
        sx = turn.sourceX(x - cx, dy) + cx;
        sy = turn.sourceY(x - cx, dy) + cy;
      } else {
        sx = (u >> FracBits) + cx;
        sy = (v >> FracBits) + cy;
      }
      if (inside(sx, sy, source)) copyPixel(out + 3 * std::size_t(x), source, sx, sy);
    }
  }
}

bool offsetsSmall(std::int64_t pivot, std::int32_t size) {
  return std::abs(pivot) <= MaxOffset && std::abs(std::int64_t(size) - 1 - pivot) <= MaxOffset;
}

}  // namespace

void RotateInto(Bitmap& target, const Bitmap& source, std::int32_t cx, std::int32_t cy, double angle) {
  if (!std::isfinite(angle) || target.isEmpty() || source.isEmpty()) return;
  const Turn turn{std::cos(angle), std::sin(angle)};
  if (offsetsSmall(cx, target.width()) && offsetsSmall(cy, target.height())) {
    rotateStepped(target, source, cx, cy, turn);
  } else {
    rotateByFormula(target, source, cx, cy, turn);
  }
}

}  // namespace tavrel
