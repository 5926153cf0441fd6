// libFuzzer target: the Exif orientation reader, then the turn it asks for on a small picture.
// Seeds: fuzz/corpus/picture_exif (an Intel and a Motorola block).
#include <cstddef>
#include <cstdint>

#include "picture/PictureOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tavrel::Orientation orientation = tavrel::ExifOrientation({data, size});
  if (orientation < 1 || orientation > 8) __builtin_trap();
  const tavrel::Bitmap stored(static_cast<std::int32_t>(3 + size % 5), static_cast<std::int32_t>(2 + size % 3));
  const tavrel::Bitmap upright = tavrel::OrientBitmap(stored, orientation);
  const bool swapped = tavrel::SwapsSides(orientation);
  if (upright.width() != (swapped ? stored.height() : stored.width())) __builtin_trap();
  return 0;
}
