// Headers of a few dozen bytes that claim pictures of 100 megapixels and more are refused by the
// stage's memory budget before any reader allocates them: on Linux by the libraries' readers, on
// Windows before the system's picture reader opens the file (it may decode the whole picture as
// it opens it).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG that is its header and end only: 10000 x 10000 pixels and not one row of data.
std::vector<std::uint8_t> PngWithoutRows() {
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                    'R',  0,   0,   0x27, 0x10, 0,    0,    0x27, 0x10, 8, 6, 0,  0,   0};
  const std::uint32_t crc = Crc32(file.data() + 12, 17);
  for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<std::uint8_t>(crc >> s));
  const std::uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  file.insert(file.end(), std::begin(end), std::end(end));
  return file;
}

// A GIF of one pixel on a logical screen of 11000 x 11000.
std::vector<std::uint8_t> GifOnAHugeScreen() {
  return {'G', 'I',  'F', '8', '9', 'a', 0xF8, 0x2A, 0xF8, 0x2A, 0x80, 0, 0, 0,    0,    0, 255, 255,
          255, 0x2C, 0,   0,   0,   0,   1,    0,    1,    0,    0,    2, 2, 0x44, 0x01, 0, 0x3B};
}

TEST(StageBudget, RefusesHeadersClaimingMoreThanItBeforeReading) {
  const PictureLimits limits = PictureLimitsForStage(1920, 1080);
  const struct {
    const char* name;
    std::function<void()> decode;
  } cases[] = {
      {"PNG without rows", [&] { DecodePngPicture(PngWithoutRows(), 0, limits); }},
      {"GIF on a huge screen", [&] { DecodeGifPicture(GifOnAHugeScreen(), 0, limits); }},
  };
  for (const auto& c : cases) {
    try {
      c.decode();
      ADD_FAILURE() << c.name << " was read";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find("budget"), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace tavrel
