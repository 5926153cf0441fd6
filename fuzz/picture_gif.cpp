// libFuzzer target: the GIF decoder (first image, flattened). Seeds: tests/fixtures/pictures/*.gif.
#include <cstddef>
#include <cstdint>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Gif, {data, size});
  return 0;
}
