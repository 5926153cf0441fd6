// The cross-fade of style 118: each byte of the frame moves toward the picture's byte by a
// percentage, with the two shares truncated separately.
#pragma once

#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

// Every byte t of `target` and the byte s at the same place of `source` give
//   (t * (100 - percent)) / 100 + (s * percent) / 100,
// each quotient truncated on its own, so the sum never exceeds 255 and two equal bytes may come
// out one lower (255 and 255 at 50 give 254). At 0 the target is unchanged, at 100 it equals the
// source. A percent above 100 counts as 100. Only the area both bitmaps share is touched.
void BlendBitmaps(Bitmap& target, const Bitmap& source, std::uint8_t percent);

// One byte of the blend, the definition the fast row loop must agree with.
constexpr std::uint8_t BlendByte(std::uint8_t t, std::uint8_t s, std::uint8_t percent) {
  return static_cast<std::uint8_t>((t * (100 - percent)) / 100 + (s * percent) / 100);
}

// v / 100 for 0 <= v <= 25500 (the largest product of a byte and a percentage) as a 16-bit
// multiply-high and a shift, the form the vector loop uses: 20972 = ceil(2^21 / 100), and the
// error v * 0.48 / 2^21 stays below 0.006, too small to cross the next multiple of 1/100.
constexpr std::uint16_t DivideBy100(std::uint16_t v) {
  return static_cast<std::uint16_t>(((std::uint32_t(v) * 20972u) >> 16) >> 5);
}

}  // namespace tavrel
