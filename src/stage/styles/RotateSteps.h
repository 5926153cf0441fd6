// The fixed-point stepping behind RotateInto, shared by its row loop and its vector kernel.
//
// Why stepping gives the very same integers as the two-product double formula:
// let C and S be cos and sin (the doubles) scaled by 2^FracBits and rounded, each within
// 2^-(FracBits+1) of the scaled double. The sum dx*C - dy*S is stepped by integer additions,
// so it is exact, and while |dx|, |dy| <= MaxOffset = 2^17 it lies within
// (|dx| + |dy|) * 2^-45 <= 2^-27 of the exact value dx*cos - dy*sin of the two doubles.
// The double formula rounds three times, each by at most half a unit in the last place of a
// number below 2^18, so it lies within 2^-34 of that exact value (also with a fused
// multiply-add). The two are therefore less than 2^-26 apart: wherever the stepped sum is at
// least 2^-26 away from every half-integer, both round to the same integer. Only inside that
// zone (about one pixel in 2^25) is the pixel "undecided" and taken from the double formula.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace tavrel::rotate {

constexpr int FracBits = 44;
constexpr std::int64_t One = std::int64_t(1) << FracBits;
constexpr std::int64_t Half = One >> 1;
constexpr std::int64_t FracMask = One - 1;
constexpr std::int64_t Margin = std::int64_t(1) << (FracBits - 26);
// The fraction bits that must not all be zero once the margin is added (2 * Margin is a power of two).
constexpr std::int64_t DecidingBits = FracMask & ~(2 * Margin - 1);
constexpr std::int64_t MaxOffset = std::int64_t(1) << 17;

// `shifted` is a stepped sum plus a half, so its floor is the nearest integer of the sum; it is
// undecided when its fraction lies within Margin of 0 or 1.
inline bool Undecided(std::int64_t shifted) { return ((shifted + Margin) & DecidingBits) == 0; }

// The double formula: products rounded on their own, the sum to the nearest integer, halves to
// the even one under the default rounding mode.
struct Turn {
  double c, s;
  std::int64_t sourceX(std::int64_t dx, std::int64_t dy) const {
    const double a = double(dx) * c;
    const double b = double(dy) * s;
    return static_cast<std::int64_t>(std::nearbyint(a - b));
  }
  std::int64_t sourceY(std::int64_t dx, std::int64_t dy) const {
    const double a = double(dx) * s;
    const double b = double(dy) * c;
    return static_cast<std::int64_t>(std::nearbyint(a + b));
  }
};

// A run of target pixels whose source points are all well inside the source: the stepped
// coordinates lie in 1..width-2 and 1..height-2, so even an undecided pixel, off by at most
// one, stays inside, and reading four bytes at a decided pixel stays inside its row.
struct InnerRun {
  std::uint8_t* out;           // the run's first target pixel
  const std::uint8_t* source;  // the source's first row
  std::size_t stride;          // of the source
  std::int64_t u, v;           // stepped source x and y, plus a half, at the first pixel
  std::int64_t C, S;           // their steps per pixel
  std::int32_t count;          // pixels in the run
  // For undecided pixels: the offsets from the pivot at the first pixel, the pivot, the turn.
  std::int64_t dx, dy, cx, cy;
  const Turn* turn;
};

// Copies the run's pixels; the scalar loop any machine runs.
void CopyInnerRun(const InnerRun& run);
// The same with the source offsets worked out four at a time in AVX2; only where the machine
// has it.
void CopyInnerRunAvx2(const InnerRun& run);
bool HasAvx2Runs();

using RunCopier = void (*)(const InnerRun&);
RunCopier FastestRunCopier();

// RotateInto with the given copy loop for the inner runs (RotateInto picks the fastest the
// machine has); lets the tests hold each loop to the formula.
void RotateIntoWith(RunCopier copier, Bitmap& target, const Bitmap& source, std::int32_t cx, std::int32_t cy,
                    double angle);

// Takes one pixel of an undecided stretch from the double formula (inside by construction).
inline void CopyByFormula(const InnerRun& run, std::int32_t k) {
  const std::int64_t sx = run.turn->sourceX(run.dx + k, run.dy) + run.cx;
  const std::int64_t sy = run.turn->sourceY(run.dx + k, run.dy) + run.cy;
  const std::uint8_t* from = run.source + std::size_t(sy) * run.stride + 3 * std::size_t(sx);
  std::uint8_t* to = run.out + 3 * std::size_t(k);
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace tavrel::rotate
