// a * b / c with a 64-bit intermediate, rounded to the nearest integer with halves away from
// zero; -1 when c is 0. Results outside 32 bits are -1 as well, as the platform call gives.
#pragma once

#include <cstdint>

namespace tavrel {

constexpr std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  std::int64_t num = std::int64_t(a) * b;
  std::int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const std::int64_t half = den / 2;
  // Rounding away from zero: add half the divisor to the magnitude before truncating.
  // The divisor's own parity decides ties: for odd divisors there is no exact half.
  std::int64_t q = num >= 0 ? (num + half) / den : -((-num + half) / den);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<std::int32_t>(q);
}

// Integer division truncated toward zero, written out where the formulas say so.
constexpr std::int32_t Div(std::int32_t a, std::int32_t b) { return a / b; }

}  // namespace tavrel
