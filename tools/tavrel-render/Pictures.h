// The pictures tavrel-render puts into a transition: files prepared as the show prepares them,
// or two built-in ones for the contact sheet.
#pragma once

#include <string>

#include "Commands.h"
#include "platform/graphics/Bitmap.h"

namespace tavrel::render {

// Reads any picture the saver reads and prepares it for a stage of `size` as the show does with
// FitMode 0: shrunk to fit when larger, keeping its aspect ratio, centred on black. Throws
// UsageError naming `option` and the file when it cannot be read.
Bitmap PreparePictureFile(const std::string& option, const std::string& fileName, Size size);

// A dark picture to start from: a deep blue gradient from top to bottom.
Bitmap DarkStartPicture(Size size);
// A bright picture to arrive at: a yellow-to-orange gradient under a light checker pattern, so
// moving, stretched and revealed parts are easy to tell apart.
Bitmap BrightPatternPicture(Size size);

}  // namespace tavrel::render
