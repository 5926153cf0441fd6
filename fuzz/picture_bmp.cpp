// libFuzzer target: the BMP decoder, every header, depth and compression. Seeds:
// tests/fixtures/pictures/*.bmp.
#include <cstddef>
#include <cstdint>

#include "picture/PictureDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavrel::DecodeBmpPicture({data, size}, tavrel::PictureLimits{4096, 4 * 1024 * 1024});
  } catch (const tavrel::PictureError&) {
  }
  return 0;
}
