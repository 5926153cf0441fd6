// libFuzzer target: the PNG decoder, flattened over a colour. Seeds: tests/fixtures/pictures/*.png.
#include <cstddef>
#include <cstdint>

#include "picture/PictureDecoders.h"

// Small enough that a picture claiming more is refused before anything is allocated.
constexpr tavrel::PictureLimits kLimits{4096, 4 * 1024 * 1024, 64 * 1024 * 1024};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavrel::DecodePngPicture({data, size}, tavrel::MakeColour(1, 2, 3), kLimits);
  } catch (const tavrel::PictureError&) {
  }
  return 0;
}
