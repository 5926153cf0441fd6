// Writing a picture as an uncompressed BMP file: 24 bits, bottom-up rows, the 40-byte
// BITMAPINFOHEADER. tavrel-frame writes its frames so, and tests write their pictures so (a BMP
// is read on every system by the saver's own reader). The file appears whole or not at all: it is
// written as "<name>.part" and renamed. Throws ImageWriteError naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "writers/ImageWriteError.h"

namespace tavrel {

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& bitmap);
void WriteBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace tavrel
