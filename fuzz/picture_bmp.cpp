// libFuzzer target: the BMP decoder, every header, depth and compression. Seeds:
// tests/fixtures/pictures/*.bmp.
#include <cstddef>
#include <cstdint>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Bmp, {data, size});
  return 0;
}
