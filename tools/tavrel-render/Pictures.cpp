/*
 * Builds the stage-sized bitmaps a transition runs between: either a picture file, loaded and
 * fitted through a preparation stage and then centred on a black canvas, or one of two pictures
 * generated row by row. Every result is size.Width by size.Height, and a file that cannot be read
 * or prepared surfaces as a UsageError naming the option and the file.
 */
#include "Pictures.h"

#include <algorithm>
#include <exception>

#include "platform/graphics/Drawing.h"
#include "stage/PicturePreparation.h"

namespace tavrel::render {
namespace {

// A linear step from `from` to `to` as `at` runs over 0..span-1, so the last row or column reaches
// `to` exactly; e.g. mix(12, 36, 99, 100) = 12 + 24 * 99 / 99 = 36. The max keeps a span of 1 from
// dividing by zero.
std::uint8_t mix(int from, int to, std::int32_t at, std::int32_t span) {
  return std::uint8_t(from + (to - from) * at / std::max(span - 1, 1));
}

}  // namespace

Bitmap PreparePictureFile(const std::string& option, const std::string& fileName, Size size) {
  PreparationStage stage;
  stage.Width = size.Width;
  stage.Height = size.Height;
  stage.Color = 0;
  stage.FitMode = 0;
  try {
    Bitmap picture;
    LoadGraphicFile(stage, picture, fileName);
    FitPicture(stage, picture);
    Bitmap placed(size.Width, size.Height, 0);
    // Integer centring: a fitted picture of 100x50 on a 160x100 stage lands at (30, 25).
    DrawAt(placed, picture, {(size.Width - picture.width()) / 2, (size.Height - picture.height()) / 2});
    return placed;
  } catch (const std::exception& e) {
    throw UsageError("cannot read " + option + " " + fileName + ": " + e.what());
  }
}

Bitmap DarkStartPicture(Size size) {
  Bitmap picture(size.Width, size.Height);
  for (std::int32_t y = 0; y < size.Height; ++y) {
    const Colour c = MakeColour(mix(12, 36, y, size.Height), mix(18, 48, y, size.Height), mix(48, 96, y, size.Height));
    FillRect(picture, {0, y, size.Width, y + 1}, c);
  }
  return picture;
}

Bitmap BrightPatternPicture(Size size) {
  Bitmap picture(size.Width, size.Height);
  // The checker square's side is a sixth of the shorter side, but at least 4 pixels; 160x100 gives
  // 16.
  const std::int32_t square = std::max(4, std::min(size.Width, size.Height) / 6);
  for (std::int32_t y = 0; y < size.Height; ++y) {
    std::uint8_t* p = picture.row(y);
    for (std::int32_t x = 0; x < size.Width; ++x, p += 3) {
      int r = 255, g = mix(224, 112, x, size.Width), b = mix(64, 32, x, size.Width);
      if (((x / square) + (y / square)) % 2 == 0) {  // the light squares: a third of the way to white
        r += (255 - r) / 3, g += (255 - g) / 3, b += (255 - b) / 3;
      }
      // Each pixel's bytes are stored in blue, green, red order.
      p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r);
    }
  }
  return picture;
}

}  // namespace tavrel::render
