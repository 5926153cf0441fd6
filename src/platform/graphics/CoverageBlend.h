// Antialiased text: a pixel is moved toward the text's colour by how much of it a glyph covers
// (0 leaves it, 255 replaces it). Every text-drawing path blends the same way, so captions look
// alike whichever system drew their glyphs.
#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// `pixel` is one pixel of a 24-bit bitmap, in its blue, green, red byte order.
inline void BlendByCoverage(std::uint8_t* pixel, Colour colour, unsigned coverage) {
  const unsigned keep = 255 - coverage;
  pixel[0] = static_cast<std::uint8_t>((pixel[0] * keep + BlueOf(colour) * coverage + 127) / 255);
  pixel[1] = static_cast<std::uint8_t>((pixel[1] * keep + GreenOf(colour) * coverage + 127) / 255);
  pixel[2] = static_cast<std::uint8_t>((pixel[2] * keep + RedOf(colour) * coverage + 127) / 255);
}

}  // namespace tavrel
