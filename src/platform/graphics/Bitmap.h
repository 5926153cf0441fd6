// A 24-bit bitmap that owns its rows.
//
// Pixels are three bytes in the order blue, green, red; rows run from the top, each `stride()`
// bytes long (a multiple of 4, as a device-independent bitmap of the later Windows build wants).
// Move-only: copy with clone(). A bitmap of width or height 0 is empty and owns no memory.
// Sizes are checked before anything is allocated; see MaxSide and MaxPixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// Raised for a size that is negative or beyond the limits below.
class BitmapSizeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Bitmap {
 public:
  static constexpr std::int32_t MaxSide = 65535;
  static constexpr std::int64_t MaxPixels = 400LL * 1000 * 1000;

  Bitmap() = default;
  // A bitmap of the given size, every pixel set to `fill`.
  Bitmap(std::int32_t width, std::int32_t height, Colour fill = 0);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() = default;

  // A bitmap of the given size whose pixels are not set (the row padding is zero): for a
  // caller that writes every pixel at once, so a large bitmap is not filled only to be
  // overwritten.
  static Bitmap forOverwrite(std::int32_t width, std::int32_t height);

  Bitmap clone() const;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::size_t stride() const { return stride_; }
  bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
  Rect rect() const { return {0, 0, width_, height_}; }

  std::uint8_t* row(std::int32_t y) { return pixels_.get() + std::size_t(y) * stride_; }
  const std::uint8_t* row(std::int32_t y) const { return pixels_.get() + std::size_t(y) * stride_; }
  std::uint8_t* data() { return pixels_.get(); }
  const std::uint8_t* data() const { return pixels_.get(); }
  std::size_t byteSize() const { return stride_ * std::size_t(height_); }

  Colour pixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, Colour c);

  // Changes the size; the part that both sizes share keeps its pixels, new area gets `fill`.
  void resize(std::int32_t width, std::int32_t height, Colour fill = 0);
  // Releases the pixels: the bitmap becomes empty (0 x 0).
  void clear();

  // Throws BitmapSizeError unless width and height are 0.., within MaxSide and MaxPixels.
  static void checkSize(std::int64_t width, std::int64_t height);
  static std::size_t strideFor(std::int32_t width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;
  std::unique_ptr<std::uint8_t[]> pixels_;
};

}  // namespace tavrel
