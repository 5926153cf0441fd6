// libFuzzer target: the HEIC/HEIF decoder (boxes, then the coded image), flattened over a colour.
// Seeds: fuzz/corpus/picture_heif (tests/fixtures/pictures/heic-quadrants.heic).
#include <cstddef>
#include <cstdint>
#include <new>

#include "picture/PictureDecoders.h"

// Small enough that a picture claiming more is refused before anything is allocated.
constexpr tavrel::PictureLimits kLimits{4096, 4 * 1024 * 1024, 64 * 1024 * 1024};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavrel::DecodeHeifPicture({data, size}, tavrel::MakeColour(1, 2, 3), kLimits);
  } catch (const tavrel::PictureError&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
