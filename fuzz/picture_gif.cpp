// libFuzzer target: the GIF decoder (first image, flattened). Seeds: tests/fixtures/pictures/*.gif.
#include <cstddef>
#include <cstdint>

#include "picture/PictureDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavrel::DecodeGifPicture({data, size}, tavrel::MakeColour(1, 2, 3), tavrel::PictureLimits{4096, 4 * 1024 * 1024});
  } catch (const tavrel::PictureError&) {
  }
  return 0;
}
