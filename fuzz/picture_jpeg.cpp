// libFuzzer target: the JPEG decoder, whole, reduced-and-resampled, and cut out. The first byte
// chooses the way; the rest is the file. Seeds: tests/fixtures/pictures/*.jpg.
#include <cstddef>
#include <cstdint>

#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t way = data[0];
  tavrel::JpegPlanner planner;
  if (way % 3 == 1) {
    planner = [way](tavrel::PictureSize full) {
      return tavrel::JpegRequest{{1 + full.Width * (way % 7 + 1) / 9, 1 + full.Height * (way % 5 + 1) / 7}, {}};
    };
  } else if (way % 3 == 2) {
    planner = [way](tavrel::PictureSize full) {
      return tavrel::JpegRequest{{}, {full.Width / (way % 4 + 2), full.Height / 3, full.Width - 1, full.Height}};
    };
  }
  tavrel::fuzzing::DecodeAs(tavrel::PictureFormat::Jpeg, {data + 1, size - 1}, planner);
  return 0;
}
