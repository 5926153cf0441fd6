// Writing a bitmap as a PNG file (libpng): 8-bit RGB, no interlace, default compression.
//
// The file appears whole or not at all: the pixels go to a temporary file beside the target
// ("<name>.part"), which is renamed over the target only when libpng has finished; on failure it
// is removed. Throws ImageWriteError naming the file (a folder that does not exist, no space, no
// permission). Any thread; nothing shared.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "writers/ImageWriteError.h"

namespace tavrel {

// How hard zlib works: Fast for many frames (photographs barely compress anyway; a fraction of
// the time for a few percent more bytes), Small for a single picture that is kept.
enum class PngCompression { Fast, Small };

void WritePngFile(const std::string& fileName, const Bitmap& bitmap, PngCompression compression = PngCompression::Fast);

}  // namespace tavrel
