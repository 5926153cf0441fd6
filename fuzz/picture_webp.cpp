// libFuzzer target: the WebP decoder with its Exif orientation, flattened over a colour.
// Seeds: fuzz/corpus/picture_webp (tests/fixtures/pictures/webp-*.webp).
#include <cstddef>
#include <cstdint>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Webp, {data, size});
  return 0;
}
