/*
 * Implements the bitmap declared in Bitmap.h. Every way of giving it a size runs checkSize before
 * allocating, and a zero width or height leaves it empty with no memory. New pixels are filled by
 * building row 0 once and copying it to the rows below. Moves hand the buffer over and leave the
 * source empty (0 x 0), and clone is the only deep copy. resize builds a new bitmap and copies the
 * shared corner into it.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tavrel {

namespace {

// A grey colour, where blue, green and red are equal (black and white included), fills the whole
// row with one memset; any other colour is written pixel by pixel in B, G, R order.
void fillRow(std::uint8_t* row, std::int32_t count, Colour c) {
  const std::uint8_t b = BlueOf(c), g = GreenOf(c), r = RedOf(c);
  if (b == g && g == r) {
    std::memset(row, b, std::size_t(count) * 3);
    return;
  }
  for (std::int32_t x = 0; x < count; ++x) {
    row[3 * x] = b;
    row[3 * x + 1] = g;
    row[3 * x + 2] = r;
  }
}

}  // namespace

// The product is taken in 64 bits, so 65535 x 65535 (about 4.29 billion) is rejected by MaxPixels
// even though each side alone passes MaxSide.
void Bitmap::checkSize(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels) {
    throw BitmapSizeError("bitmap size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is outside the supported range");
  }
}

Bitmap::Bitmap(std::int32_t width, std::int32_t height, Colour fill) {
  checkSize(width, height);
  // Negative sizes have already thrown, so this only keeps 0 x N and N x 0 empty without
  // allocating.
  if (width == 0 || height == 0) return;
  width_ = width;
  height_ = height;
  stride_ = strideFor(width);
  pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(byteSize());
  fillRow(row(0), width, fill);
  // Row 0's padding is zeroed before the rows are copied, so every row carries zero padding. For
  // width 5, 15 bytes are used of a 16-byte stride.
  std::memset(row(0) + std::size_t(width) * 3, 0, stride_ - std::size_t(width) * 3);
  for (std::int32_t y = 1; y < height; ++y) std::memcpy(row(y), row(0), stride_);
}

Bitmap Bitmap::forOverwrite(std::int32_t width, std::int32_t height) {
  checkSize(width, height);
  Bitmap b;
  if (width == 0 || height == 0) return b;
  b.width_ = width;
  b.height_ = height;
  b.stride_ = strideFor(width);
  b.pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(b.byteSize());
  const std::size_t used = std::size_t(width) * 3;
  // Only the padding is set here, so no row ends in uninitialised bytes even though the pixels are
  // left for the caller to write.
  if (b.stride_ > used) {
    for (std::int32_t y = 0; y < height; ++y) std::memset(b.row(y) + used, 0, b.stride_ - used);
  }
  return b;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_), height_(other.height_), stride_(other.stride_), pixels_(std::move(other.pixels_)) {
  // Zeroing the sizes makes the moved-from bitmap report isEmpty and a byteSize of 0, matching its
  // null buffer.
  other.width_ = other.height_ = 0;
  other.stride_ = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this guard a self-move would reset the sizes to 0 after the buffer had been moved into
  // itself.
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    pixels_ = std::move(other.pixels_);
    other.width_ = other.height_ = 0;
    other.stride_ = 0;
  }
  return *this;
}

Bitmap Bitmap::clone() const {
  Bitmap copy;
  if (isEmpty()) return copy;
  copy.width_ = width_;
  copy.height_ = height_;
  copy.stride_ = stride_;
  copy.pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(byteSize());
  std::memcpy(copy.pixels_.get(), pixels_.get(), byteSize());
  return copy;
}

Colour Bitmap::pixel(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* p = row(y) + 3 * std::size_t(x);
  // Memory holds B, G, R, so the bytes are passed to MakeColour in reverse order.
  return MakeColour(p[2], p[1], p[0]);
}

void Bitmap::setPixel(std::int32_t x, std::int32_t y, Colour c) {
  std::uint8_t* p = row(y) + 3 * std::size_t(x);
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
}

void Bitmap::resize(std::int32_t width, std::int32_t height, Colour fill) {
  if (width == width_ && height == height_) return;
  Bitmap next(width, height, fill);
  // Only the overlap is copied. Going from 4x3 to 2x5 copies 2 pixels from each of rows 0 to 2,
  // and rows 3 and 4 keep `fill`.
  const std::int32_t w = std::min(width, width_), h = std::min(height, height_);
  for (std::int32_t y = 0; y < h; ++y) std::memcpy(next.row(y), row(y), std::size_t(w) * 3);
  *this = std::move(next);
}

void Bitmap::clear() { *this = Bitmap(); }

// Only the width*3 pixel bytes of each row are compared, so padding never affects equality, and
// two empty bitmaps compare equal.
bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  for (std::int32_t y = 0; y < a.height_; ++y) {
    if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width_) * 3) != 0) return false;
  }
  return true;
}

}  // namespace tavrel
