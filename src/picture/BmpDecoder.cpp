// Windows and OS/2 bitmap files, read by our own code (the picture holder's loader for ".BMP").
//
// Layout: a 14-byte file header ("BM", file size, reserved, offset of the pixels), an info header
// whose first four bytes give its size, optional bit masks, a colour table, and the pixel rows,
// bottom-up unless the height is negative. Every offset and count is checked against the bytes at
// hand before it is used, and the size against the limits before any pixel memory is allocated.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

enum Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

[[noreturn]] void fail(const std::string& what) { throw PictureError("BMP: " + what); }

class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
  std::size_t size() const { return b_.size(); }
  const std::uint8_t* at(std::size_t offset) const { return b_.data() + offset; }
  std::uint32_t u8(std::size_t o) const { return need(o, 1), b_[o]; }
  std::uint32_t u16(std::size_t o) const { return need(o, 2), b_[o] | (std::uint32_t(b_[o + 1]) << 8); }
  std::uint32_t u32(std::size_t o) const { return need(o, 4), u16(o) | (u16(o + 2) << 16); }
  std::int32_t i32(std::size_t o) const { return static_cast<std::int32_t>(u32(o)); }
  void need(std::size_t offset, std::size_t count) const {
    if (offset > b_.size() || count > b_.size() - offset) fail("the file ends early (truncated)");
  }

 private:
  std::span<const std::uint8_t> b_;
};

// One colour channel of a bit-field pixel: its mask, where it starts and how many bits it has.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    bits = std::bit_width(m >> shift);
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (!bits) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    const std::uint32_t top = (1u << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
  }
};

struct Header {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t compression = None;
  std::uint32_t coloursUsed = 0;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntryBytes = 4;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  bool hasMasks = false;
};

Header readHeader(const Bytes& b) {
  if (b.size() < 18 || b.u8(0) != 'B' || b.u8(1) != 'M') fail("not a bitmap file (no \"BM\" signature)");
  Header h;
  const std::uint32_t infoSize = b.u32(14);
  if (infoSize == 12) {  // OS/2 1.x: 16-bit unsigned sizes, 3-byte colour entries, bottom-up
    h.width = b.u16(18);
    h.height = b.u16(20);
    h.bitsPerPixel = b.u16(24);
    h.paletteEntryBytes = 3;
  } else if (infoSize >= 16 && infoSize <= 124) {
    const bool windows = infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124;
    const bool os2 = !windows && infoSize <= 64;
    if (!windows && !os2) fail("unknown info header size " + std::to_string(infoSize));
    b.need(14, infoSize);
    const std::int32_t height = b.i32(22);
    h.width = b.i32(18);
    h.topDown = height < 0;
    h.height = h.topDown ? -std::int64_t(height) : height;
    h.bitsPerPixel = b.u16(28);
    if (infoSize >= 20) h.compression = b.u32(30);
    if (infoSize >= 36) h.coloursUsed = b.u32(46);
    if (os2 && (h.compression == 3 || h.compression == 4)) {
      fail("OS/2 Huffman and RLE24 compression are not supported");
    }
    if (windows && (h.compression == BitFields || h.compression == AlphaBitFields)) {
      // Version 2 and later headers hold the masks; a 40-byte header is followed by them.
      std::size_t maskOffset = 54;
      b.need(maskOffset, 12);
      h.masks = {b.u32(maskOffset), b.u32(maskOffset + 4), b.u32(maskOffset + 8)};
      h.hasMasks = true;
      if (infoSize == 40) h.paletteOffset = 14 + 40 + (h.compression == AlphaBitFields ? 16 : 12);
    }
  } else {
    fail("unknown info header size " + std::to_string(infoSize));
  }
  if (h.paletteOffset == 0) h.paletteOffset = 14 + std::size_t(infoSize);
  return h;
}

void checkFormat(const Header& h) {
  const auto bpp = h.bitsPerPixel;
  switch (h.compression) {
    case None:
      if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        fail(std::to_string(bpp) + " bits per pixel are not supported");
      }
      break;
    case Rle8:
      if (bpp != 8) fail("RLE8 compression needs 8 bits per pixel, not " + std::to_string(bpp));
      break;
    case Rle4:
      if (bpp != 4) fail("RLE4 compression needs 4 bits per pixel, not " + std::to_string(bpp));
      break;
    case BitFields:
    case AlphaBitFields:
      if (bpp != 16 && bpp != 32) fail("bit fields need 16 or 32 bits per pixel, not " + std::to_string(bpp));
      break;
    default:
      fail("compression " + std::to_string(h.compression) + " is not supported");
  }
}

// The colour table: entries past its end, or past the bytes at hand, are black.
std::array<Colour, 256> readPalette(const Bytes& b, const Header& h, std::size_t pixelOffset) {
  std::array<Colour, 256> palette{};
  if (h.bitsPerPixel > 8) return palette;
  const std::size_t full = std::size_t(1) << h.bitsPerPixel;
  std::size_t count = (h.coloursUsed == 0 || h.coloursUsed > full) ? full : h.coloursUsed;
  const std::size_t end = pixelOffset >= h.paletteOffset ? std::min(pixelOffset, b.size()) : b.size();
  if (end > h.paletteOffset)
    count = std::min(count, (end - h.paletteOffset) / h.paletteEntryBytes);
  else
    count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = b.at(h.paletteOffset + i * h.paletteEntryBytes);
    palette[i] = MakeColour(e[2], e[1], e[0]);
  }
  return palette;
}

void putColour(std::uint8_t* out, Colour c) {
  out[0] = BlueOf(c);
  out[1] = GreenOf(c);
  out[2] = RedOf(c);
}

void decodeUncompressed(const Bytes& b, const Header& h, std::size_t pixelOffset,
                        const std::array<Colour, 256>& palette, Bitmap& picture) {
  const std::int64_t width = h.width, height = h.height, bpp = h.bitsPerPixel;
  const std::int64_t rowBytes = (width * bpp + 31) / 32 * 4;  // the caller checked they are all there
  Channel red, green, blue;
  if (bpp == 16 || bpp == 32) {
    std::array<std::uint32_t, 3> masks = h.masks;
    if (!h.hasMasks) {
      masks = bpp == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                        : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    }
    red = Channel(masks[0]), green = Channel(masks[1]), blue = Channel(masks[2]);
  }
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* in = b.at(pixelOffset + std::size_t(r * rowBytes));
    std::uint8_t* out = picture.row(static_cast<std::int32_t>(h.topDown ? r : height - 1 - r));
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / int(bpp);
        const unsigned valueMask = (1u << bpp) - 1;
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
          const unsigned byte = in[x / perByte];
          const int shift = int(8 - bpp * (x % perByte + 1));
          putColour(out, palette[(byte >> shift) & valueMask]);
        }
        break;
      }
      case 16:
        for (std::int64_t x = 0; x < width; ++x, out += 3, in += 2) {
          const std::uint32_t p = in[0] | (std::uint32_t(in[1]) << 8);
          out[0] = blue(p), out[1] = green(p), out[2] = red(p);
        }
        break;
      case 24:
        std::copy(in, in + 3 * width, out);
        break;
      case 32:
        for (std::int64_t x = 0; x < width; ++x, out += 3, in += 4) {
          const std::uint32_t p =
              in[0] | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
          out[0] = blue(p), out[1] = green(p), out[2] = red(p);
        }
        break;
    }
  }
}

// Run-length data: pairs (count, value) repeat a value; (0, 0) ends a row, (0, 1) the picture,
// (0, 2, dx, dy) moves the pen, (0, n >= 3) is followed by n literal values padded to 16 bits.
// RLE4 values hold two pixels, high nibble first. Pixels the data never reaches keep index 0.
std::vector<std::uint8_t> expandRunLengths(const Bytes& b, const Header& h, std::size_t pixelOffset) {
  const std::int64_t width = h.width, height = h.height;
  const bool four = h.compression == Rle4;
  std::vector<std::uint8_t> indices(std::size_t(width * height), 0);
  std::int64_t x = 0, y = 0;
  std::size_t p = pixelOffset;
  auto put = [&](std::int64_t count, auto valueAt) {
    if (y < height && x < width) {
      const std::int64_t n = std::min(count, width - x);
      std::uint8_t* row = indices.data() + std::size_t(y * width);
      for (std::int64_t i = 0; i < n; ++i) row[x + i] = valueAt(i);
    }
    x += count;
  };
  for (;;) {
    if (p > b.size() || b.size() - p < 2) {
      if (y >= height) break;  // the last row ended; the end marker is missing, nothing else
      fail("the run-length data ends early (truncated)");
    }
    const std::uint32_t count = b.u8(p), value = b.u8(p + 1);
    p += 2;
    if (count > 0) {
      if (four)
        put(count, [&](std::int64_t i) { return std::uint8_t(i % 2 ? value & 15 : value >> 4); });
      else
        put(count, [&](std::int64_t) { return std::uint8_t(value); });
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      b.need(p, 2);
      x += b.u8(p);
      y += b.u8(p + 1);
      p += 2;
    } else {
      const std::size_t dataBytes = four ? (value + 1) / 2 : value;
      b.need(p, dataBytes);
      const std::uint8_t* literal = b.at(p);
      if (four)
        put(value, [&](std::int64_t i) { return std::uint8_t(i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4); });
      else
        put(value, [&](std::int64_t i) { return literal[i]; });
      p += dataBytes + (dataBytes & 1);
    }
  }
  return indices;
}

}  // namespace

Bitmap DecodeBmpPicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  const Bytes b(bytes);
  const Header h = readHeader(b);
  checkFormat(h);
  CheckPictureSize(h.width, h.height, limits, "BMP");
  // 24-bit pixels, and for run lengths one index per pixel beside them.
  const bool runLengths = h.compression == Rle8 || h.compression == Rle4;
  CheckPictureMemory(h.width * h.height * (runLengths ? 4 : 3), limits, "BMP");
  std::size_t pixelOffset = b.u32(10);
  if (pixelOffset == 0) {  // some writers leave it out: the pixels follow the colour table
    const std::size_t entries = h.bitsPerPixel <= 8 ? (h.coloursUsed ? h.coloursUsed : 1u << h.bitsPerPixel) : 0;
    pixelOffset = h.paletteOffset + entries * h.paletteEntryBytes;
  }
  if (pixelOffset >= b.size()) fail("the pixel data lies past the end of the file (truncated)");
  const std::array<Colour, 256> palette = readPalette(b, h, pixelOffset);

  if (h.compression == Rle8 || h.compression == Rle4) {
    const std::vector<std::uint8_t> indices = expandRunLengths(b, h, pixelOffset);
    Bitmap picture(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height));
    for (std::int64_t r = 0; r < h.height; ++r) {
      const std::uint8_t* in = indices.data() + std::size_t(r * h.width);
      std::uint8_t* out = picture.row(static_cast<std::int32_t>(h.topDown ? r : h.height - 1 - r));
      for (std::int64_t x = 0; x < h.width; ++x, out += 3) putColour(out, palette[in[x]]);
    }
    return picture;
  }
  // Uncompressed: refuse a file too short for its rows before allocating anything. The last row
  // may lack its padding.
  const std::int64_t rowBytes = (h.width * h.bitsPerPixel + 31) / 32 * 4;
  if ((h.height - 1) * rowBytes + (h.width * h.bitsPerPixel + 7) / 8 > std::int64_t(b.size() - pixelOffset)) {
    fail("the pixel data ends early (truncated)");
  }
  Bitmap picture(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height));
  decodeUncompressed(b, h, pixelOffset, palette, picture);
  return picture;
}

}  // namespace tavrel
