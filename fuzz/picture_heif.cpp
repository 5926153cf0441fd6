// libFuzzer target: the HEIC/HEIF decoder (boxes, then the coded image), flattened over a colour.
// Seeds: fuzz/corpus/picture_heif (tests/fixtures/pictures/heic-quadrants.heic).
#include <cstddef>
#include <cstdint>
#include <new>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Heif, {data, size});
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
