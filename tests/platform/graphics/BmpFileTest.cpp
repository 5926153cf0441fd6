// The small BMP reader and writer: 24 and 32 bits, both row orders, and clear refusals.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/BmpFile.h"

namespace tavrel {
namespace {

// A BMP of 2 x 2 pixels, hand-made: bits per pixel, height sign, compression and masks chosen.
std::vector<std::uint8_t> Bmp(std::uint16_t bits, bool topDown, std::uint32_t compression = 0, bool masks = false) {
  std::vector<std::uint8_t> b;
  auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&b](std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  };
  const std::uint32_t offset = 14 + 40 + (masks ? 12 : 0);
  const std::uint32_t rowBytes = bits == 24 ? 8 : 8;
  b.push_back('B');
  b.push_back('M');
  u32(offset + 2 * rowBytes);
  u32(0);
  u32(offset);
  u32(40);
  u32(2);
  u32(topDown ? std::uint32_t(-2) : 2u);
  u16(1);
  u16(bits);
  u32(compression);
  u32(2 * rowBytes);
  u32(0);
  u32(0);
  u32(0);
  u32(0);
  if (masks) {
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
  }
  // File rows: first the row with blue-ish pixels, then the red-ish ones.
  const std::uint8_t rows[2][2][3] = {{{0xFF, 0, 1}, {0xFE, 0, 2}}, {{3, 0, 0xFF}, {4, 0, 0xFE}}};
  for (const auto& row : rows) {
    for (const auto& px : row) {
      b.insert(b.end(), px, px + 3);
      if (bits == 32) b.push_back(0x99);
    }
    if (bits == 24) b.insert(b.end(), {0, 0});
  }
  return b;
}

TEST(BmpFile, ReadsTwentyFourAndThirtyTwoBitsInBothRowOrders) {
  struct Case {
    std::uint16_t bits;
    bool topDown;
    std::uint32_t compression;
    bool masks;
  };
  for (const Case c :
       {Case{24, false, 0, false}, Case{24, true, 0, false}, Case{32, false, 0, false}, Case{32, true, 3, true}}) {
    const Bitmap b = DecodeBmp(Bmp(c.bits, c.topDown, c.compression, c.masks));
    ASSERT_EQ(b.width(), 2);
    ASSERT_EQ(b.height(), 2);
    // The first row of the file is the bottom row unless the height is negative.
    const std::int32_t blueRow = c.topDown ? 0 : 1;
    EXPECT_EQ(b.pixel(0, blueRow), MakeColour(1, 0, 0xFF)) << c.bits;
    EXPECT_EQ(b.pixel(1, 1 - blueRow), MakeColour(0xFE, 0, 4)) << c.bits;
  }
}

TEST(BmpFile, WritesWhatItReadsBack) {
  Bitmap b(3, 2);
  b.setPixel(0, 0, 0x00010203);
  b.setPixel(2, 1, 0x00A0B0C0);
  EXPECT_TRUE(DecodeBmp(EncodeBmp24(b)) == b);
}

TEST(BmpFile, RefusesWhatItCannotReadAndSaysWhy) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* says;
  };
  std::vector<std::uint8_t> cut = Bmp(24, false);
  cut.resize(cut.size() - 3);
  std::vector<std::uint8_t> huge = Bmp(24, false);
  huge[18] = 0xFF;
  huge[19] = 0xFF;
  huge[20] = 0xFF;  // width 16 million
  const Case cases[] = {
      {{'B', 'M', 0}, "not a BMP"}, {Bmp(16, false), "16 bits"}, {Bmp(24, false, 1), "compressed"},
      {cut, "cut short"},           {huge, "too large"},
  };
  for (const Case& c : cases) {
    try {
      DecodeBmp(c.bytes);
      ADD_FAILURE() << "accepted; expected: " << c.says;
    } catch (const BmpError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadBmpFile("/nonexistent/picture.bmp"), BmpError);
}

}  // namespace
}  // namespace tavrel
