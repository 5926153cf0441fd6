/*
 * Reads spin-box text as an integer clamped to the box's range, accumulating digits with
 * saturation so no overflow occurs.
 */
#include "screens/ImageConfigFormSpin.h"

#include <algorithm>

namespace tavrel {

int SpinRange::Clamp(std::int64_t value) const {
  return static_cast<int>(std::clamp<std::int64_t>(value, MinValue, MaxValue));
}

int SpinRange::ValueOfText(std::string_view text) const {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign, or only blanks, is no number and reads as MinValue.
  if (text.empty()) return MinValue;

  // Saturate instead of overflowing: beyond a billion billions the clamp gives the same answer.
  constexpr std::int64_t kSaturated = 1'000'000'000'000'000'000;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return MinValue;
    // Once magnitude reaches 10^17 it jumps to 10^18 and stays there.
    magnitude = magnitude >= kSaturated / 10 ? kSaturated : magnitude * 10 + (c - '0');
  }
  // With range 1..1000, " -5" gives 1 and "2500" gives 1000.
  return Clamp(negative ? -magnitude : magnitude);
}

}  // namespace tavrel
