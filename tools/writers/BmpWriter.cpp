/*
 * Encodes a bitmap as a 24-bit BMP in memory, then writes it beside the target as "<path>.part"
 * and renames it over the target. EncodeBmp24 puts out the 14-byte file header and the 40-byte
 * info header, little-endian, and then the rows bottom-up, each one padded with zeros to
 * Bitmap::strideFor(width) bytes. WriteBmpFile removes the temporary file when the write or the
 * rename fails.
 */
#include "writers/BmpWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tavrel {
namespace {

// Little-endian, low byte first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

constexpr std::size_t FileHeaderSize = 14;

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap) {
  const std::size_t rowBytes = Bitmap::strideFor(bitmap.width());
  const std::size_t imageSize = rowBytes * std::size_t(bitmap.height());
  std::vector<std::uint8_t> out;
  out.reserve(FileHeaderSize + 40 + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, std::uint32_t(FileHeaderSize + 40 + imageSize));
  Put32(out, 0);
  // The pixel data starts right after the two headers, at byte 54, since there is no palette.
  Put32(out, FileHeaderSize + 40);
  Put32(out, 40);
  Put32(out, std::uint32_t(bitmap.width()));
  // A positive height means the rows are stored bottom-up, which is why the loop below starts at
  // the last row.
  Put32(out, std::uint32_t(bitmap.height()));
  Put16(out, 1);
  Put16(out, 24);
  // Compression 0 means uncompressed pixels.
  Put32(out, 0);
  Put32(out, std::uint32_t(imageSize));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (std::int32_t y = bitmap.height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.row(y);
    // Rows are copied unchanged: the Bitmap's blue, green, red byte order is already the order BMP
    // stores.
    out.insert(out.end(), row, row + std::size_t(bitmap.width()) * 3);
    out.resize(out.size() + (rowBytes - std::size_t(bitmap.width()) * 3), 0);
  }
  return out;
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  const std::vector<std::uint8_t> bytes = EncodeBmp24(bitmap);
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw ImageWriteError(path + ": cannot create the file");
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    // Catches a failed write or flush; the partial temporary file is removed rather than left
    // behind.
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      throw ImageWriteError(path + ": cannot write the file");
    }
  }
  // std::filesystem::rename replaces a file already there on every system; the C library's
  // rename refuses to on Windows, so a picture could be written only once there.
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::remove(temporary.c_str());
    throw ImageWriteError(path + ": cannot write the file");
  }
}

}  // namespace tavrel
