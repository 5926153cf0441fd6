/*
 * Converts between BMP bytes and Bitmap. DecodeBmp validates every header field it uses against
 * the buffer length and Bitmap's limits, then copies rows into Bitmap's top-down, B, G, R layout.
 * EncodeBmp24 always writes a 54-byte header followed by bottom-up rows padded to 4 bytes. The
 * file functions wrap these: reading loads the whole file and adds the path to any error, and
 * writing goes through a ".part" file that is renamed into place.
 */
#include "platform/graphics/BmpFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tavrel {
namespace {

// Both readers assemble the value little-endian. The caller must already have ensured that the
// bytes exist; the 54-byte minimum below covers every fixed offset up to 33.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

constexpr std::size_t FileHeaderSize = 14;

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
  // 54 bytes is the 14-byte file header plus the 40-byte info header, so every fixed field read
  // next is inside the buffer.
  if (bytes.size() < FileHeaderSize + 40 || bytes[0] != 'B' || bytes[1] != 'M') throw BmpError("not a BMP file");
  const std::uint32_t pixelOffset = U32(bytes, 10);
  const std::uint32_t infoSize = U32(bytes, 14);
  // Since the size is at least 54, the subtraction cannot wrap, and a header claiming more bytes
  // than follow is rejected.
  if (infoSize < 40 || infoSize > bytes.size() - FileHeaderSize)
    throw BmpError("unsupported BMP header size " + std::to_string(infoSize));
  const std::int32_t width = std::int32_t(U32(bytes, 18));
  const std::int32_t rawHeight = std::int32_t(U32(bytes, 22));
  const std::uint16_t planes = U16(bytes, 26);
  const std::uint16_t bits = U16(bytes, 28);
  const std::uint32_t compression = U32(bytes, 30);
  if (planes != 1) throw BmpError("BMP with " + std::to_string(planes) + " planes");
  if (bits != 24 && bits != 32)
    throw BmpError("BMP with " + std::to_string(bits) + " bits per pixel (24 and 32 are read)");
  // Bit fields are accepted only at 32 bits with exactly the red, green and blue masks at offsets
  // 54, 58 and 62, the layout the byte copy below assumes. The 66-byte check covers offset 62 plus
  // 4.
  if (compression == 3 && bits == 32) {
    // Bit masks follow the 40-byte header (or sit inside a later header at the same place).
    if (bytes.size() < FileHeaderSize + 52) throw BmpError("BMP bit masks missing");
    if (U32(bytes, 54) != 0x00FF0000 || U32(bytes, 58) != 0x0000FF00 || U32(bytes, 62) != 0x000000FF) {
      throw BmpError("BMP with unusual bit masks");
    }
  } else if (compression != 0) {
    throw BmpError("compressed BMP (method " + std::to_string(compression) + ")");
  }
  // A negative height means top-down rows. INT32_MIN is refused because negating it would
  // overflow.
  if (width < 0 || rawHeight == INT32_MIN) throw BmpError("BMP with a negative width");
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  // The size error is rethrown as BmpError, so callers need to catch only one exception type.
  try {
    Bitmap::checkSize(width, height);
  } catch (const BitmapSizeError& e) {
    throw BmpError(std::string("BMP too large: ") + e.what());
  }
  const std::size_t bytesPerPixel = bits / 8;
  // File rows are padded to 4 bytes. At width 5 that is 15 bytes rounded to 16 at 24 bits, and 20
  // bytes at 32 bits.
  const std::size_t rowBytes = (std::size_t(width) * bytesPerPixel + 3) & ~std::size_t(3);
  // Checking pixelOffset first keeps the subtraction from wrapping.
  if (pixelOffset > bytes.size() || rowBytes * std::size_t(height) > bytes.size() - pixelOffset) {
    throw BmpError("BMP pixel data is cut short");
  }
  Bitmap bitmap(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    // Bottom-up files store the bottom row first, so with height 3, output row 0 reads file row 2.
    const std::int32_t fileRow = topDown ? y : height - 1 - y;
    const std::uint8_t* in = bytes.data() + pixelOffset + rowBytes * std::size_t(fileRow);
    std::uint8_t* out = bitmap.row(y);
    if (bytesPerPixel == 3) {
      std::memcpy(out, in, std::size_t(width) * 3);
    } else {
      // At 32 bits the B, G, R bytes are kept and the fourth byte is skipped.
      for (std::int32_t x = 0; x < width; ++x, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap) {
  // Bitmap's stride rule is the same 4-byte rounding that BMP rows use.
  const std::size_t rowBytes = Bitmap::strideFor(bitmap.width());
  const std::size_t imageSize = rowBytes * std::size_t(bitmap.height());
  std::vector<std::uint8_t> out;
  out.reserve(FileHeaderSize + 40 + imageSize);
  out.push_back('B');
  out.push_back('M');
  // Total file size is 54 plus the pixel bytes; no palette is written, so the pixels start at
  // offset 54.
  Put32(out, std::uint32_t(FileHeaderSize + 40 + imageSize));
  Put32(out, 0);
  Put32(out, FileHeaderSize + 40);
  Put32(out, 40);
  Put32(out, std::uint32_t(bitmap.width()));
  // A positive height marks the rows as bottom-up, which is why the loop below starts from the
  // last row.
  Put32(out, std::uint32_t(bitmap.height()));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, std::uint32_t(imageSize));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (std::int32_t y = bitmap.height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.row(y);
    out.insert(out.end(), row, row + std::size_t(bitmap.width()) * 3);
    // Each row is followed by zero bytes up to rowBytes, so the output does not depend on the
    // bitmap's own padding.
    out.resize(out.size() + (rowBytes - std::size_t(bitmap.width()) * 3), 0);
  }
  return out;
}

Bitmap ReadBmpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BmpError(path + ": cannot open the file");
  // The whole file is read into memory; bad() separates a read failure from reaching the end of
  // the file.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw BmpError(path + ": cannot read the file");
  try {
    return DecodeBmp(bytes);
  } catch (const BmpError& e) {
    throw BmpError(path + ": " + e.what());
  }
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  const std::vector<std::uint8_t> bytes = EncodeBmp24(bitmap);
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw BmpError(path + ": cannot create the file");
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    // The stream is checked after the flush so buffered write errors are caught. The file is
    // closed before the temporary is removed.
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      throw BmpError(path + ": cannot write the file");
    }
  }
  // If renaming fails, the temporary is deleted, so only the original path remains.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw BmpError(path + ": cannot write the file");
  }
}

}  // namespace tavrel
