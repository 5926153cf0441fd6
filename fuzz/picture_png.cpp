// libFuzzer target: the PNG decoder, flattened over a colour. Seeds: tests/fixtures/pictures/*.png.
#include <cstddef>
#include <cstdint>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Png, {data, size});
  return 0;
}
