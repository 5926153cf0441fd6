// Writing a bitmap as a PNG file (libpng): 8-bit RGB, no interlace, default compression.
//
// The file appears whole or not at all: the pixels go to a temporary file beside the target
// ("<name>.part"), which is renamed over the target only when libpng has finished; on failure it
// is removed. Throws ImageWriteError naming the file (a folder that does not exist, no space, no
// permission). Any thread; nothing shared.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageFileError.h"

namespace tavrel {

void WritePngFile(const std::string& fileName, const Bitmap& bitmap);

}  // namespace tavrel
