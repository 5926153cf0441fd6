// Small helpers shared by the dissolve and pixel-effect tests: patterned bitmaps, a pixel mask,
// and an independent copy of the generator's formula.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace tavrel::testing {

// A bitmap whose every byte depends on its place and `salt`, so that two pictures and any two
// pixels differ.
inline Bitmap Patterned(std::int32_t w, std::int32_t h, std::uint32_t salt) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* row = b.row(y);
    for (std::int32_t i = 0; i < w * 3; ++i) {
      row[i] = static_cast<std::uint8_t>((i * 7 + y * 13 + salt * 101 + (i * y) / 5) & 0xFF);
    }
  }
  return b;
}

// The generator, written out again: s = s * 134775813 + 1 (mod 2^32), result (s * n) >> 32.
struct ReferenceRandom {
  std::uint32_t s;
  std::uint32_t operator()(std::uint32_t n) {
    s = s * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t(s) * n) >> 32);
  }
};

// A set of pixels over the box [x0, x1) x [y0, y1), painted rectangle by rectangle.
struct PixelMask {
  std::int32_t x0, y0, x1, y1;
  std::vector<bool> bits;

  PixelMask(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
      : x0(left), y0(top), x1(right), y1(bottom), bits(std::size_t(right - left) * std::size_t(bottom - top)) {}

  void paint(Rect r) {
    r = r.normalized();
    for (std::int32_t y = std::max(r.Top, y0); y < std::min(r.Bottom, y1); ++y)
      for (std::int32_t x = std::max(r.Left, x0); x < std::min(r.Right, x1); ++x) bits[index(x, y)] = true;
  }
  bool has(std::int32_t x, std::int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1 && bits[index(x, y)]; }
  std::size_t index(std::int32_t x, std::int32_t y) const {
    return std::size_t(y - y0) * std::size_t(x1 - x0) + std::size_t(x - x0);
  }
};

// The frame the composer's finish makes: `start` with the picture's pixels inside the mask.
inline Bitmap MaskedFrame(const Bitmap& start, const Bitmap& picture, const PixelMask& mask) {
  Bitmap frame = start.clone();
  for (std::int32_t y = 0; y < frame.height(); ++y)
    for (std::int32_t x = 0; x < frame.width(); ++x)
      if (mask.has(x, y)) frame.setPixel(x, y, picture.pixel(x, y));
  return frame;
}

}  // namespace tavrel::testing
