// Reading and writing uncompressed BMP files (24 and 32 bits per pixel).
//
// Read: a BITMAPINFOHEADER or a later version of it, bottom-up or top-down rows, 24 bits, or
// 32 bits uncompressed or with the plain B, G, R bit masks (the fourth byte is dropped). Every
// size field is checked against the file's length and Bitmap's limits before anything is
// allocated. Written: 24 bits, bottom-up, BITMAPINFOHEADER, no compression.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

// Raised for a file that cannot be read or is not a BMP this reader handles; the message says
// what is wrong (and, for files, which one).
class BmpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap);

Bitmap ReadBmpFile(const std::string& path);
// Writes through a temporary file beside `path` and renames it, so a failure leaves no half file.
void WriteBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace tavrel
