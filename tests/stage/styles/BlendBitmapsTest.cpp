#include "stage/styles/BlendBitmaps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TestPictures.h"
#include "stage/styles/BlendRuns.h"

namespace tavrel {
namespace {

// Every product of a byte and a percentage divided by 100 through the multiply-high form.
TEST(BlendBitmaps, MultiplyHighDividesEveryProductExactly) {
  for (std::uint32_t t = 0; t <= 255; ++t) {
    for (std::uint32_t q = 0; q <= 100; ++q) {
      const std::uint16_t v = static_cast<std::uint16_t>(t * q);
      ASSERT_EQ(DivideBy100(v), v / 100) << "t=" << t << " q=" << q;
    }
  }
}

// All 65536 pairs of bytes at every percentage, through the vector loop and its scalar tail:
// one row of 21846 pixels holds 65538 bytes, byte i pairing t = i mod 256 with s = i / 256.
TEST(BlendBitmaps, EveryPairOfBytesAtEveryPercentageMatchesTheTwoTruncatedShares) {
  const std::int32_t width = 21846;
  Bitmap start(width, 1), picture(width, 1);
  for (std::int32_t i = 0; i < width * 3; ++i) {
    start.row(0)[i] = static_cast<std::uint8_t>(i & 0xFF);
    picture.row(0)[i] = static_cast<std::uint8_t>((i >> 8) & 0xFF);
  }
  for (std::uint32_t q = 0; q <= 100; ++q) {
    Bitmap screen = start.clone();
    BlendBitmaps(screen, picture, static_cast<std::uint8_t>(q));
    for (std::int32_t i = 0; i < width * 3; ++i) {
      const std::uint32_t t = start.row(0)[i], s = picture.row(0)[i];
      const std::uint32_t expected = (t * (100 - q)) / 100 + (s * q) / 100;
      ASSERT_EQ(screen.row(0)[i], expected) << "t=" << t << " s=" << s << " q=" << q;
    }
  }
}

// Each byte loop on its own, so the one this machine does not pick for BlendBitmaps is held to
// the same account: every pair of bytes at every percentage, with a tail of odd length.
TEST(BlendBitmaps, EachByteLoopMatchesTheTwoTruncatedShares) {
  using Loop = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t, std::uint8_t);
  std::vector<std::pair<const char*, Loop>> loops{{"portable", blend::BlendRun}};
  if (blend::HasAvx2Blend()) loops.push_back({"avx2", blend::BlendRunAvx2});
  const std::size_t count = 65536 + 45;
  std::vector<std::uint8_t> start(count), picture(count);
  for (std::size_t i = 0; i < count; ++i) {
    start[i] = static_cast<std::uint8_t>(i & 0xFF);
    picture[i] = static_cast<std::uint8_t>((i >> 8) & 0xFF);
  }
  for (const auto& [name, loop] : loops) {
    for (std::uint32_t q = 0; q <= 100; ++q) {
      std::vector<std::uint8_t> screen = start;
      loop(screen.data(), picture.data(), count, static_cast<std::uint8_t>(q));
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t t = start[i], s = picture[i];
        ASSERT_EQ(screen[i], (t * (100 - q)) / 100 + (s * q) / 100) << name << " t=" << t << " s=" << s << " q=" << q;
      }
    }
  }
}

struct PixelCase {
  std::uint8_t start[3], picture[3];
  std::uint8_t percent;
  std::uint8_t expected[3];
};

class BlendPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(BlendPixel, GivesTheExpectedBytes) {
  const PixelCase& c = GetParam();
  // Wide enough to pass through the vector loop, with a tail of odd length.
  Bitmap screen(23, 2), picture(23, 2);
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 23; ++x)
      for (int k = 0; k < 3; ++k) {
        screen.row(y)[3 * x + k] = c.start[k];
        picture.row(y)[3 * x + k] = c.picture[k];
      }
  BlendBitmaps(screen, picture, c.percent);
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 23; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(screen.row(y)[3 * x + k], c.expected[k]) << x << "," << y << " byte " << k;
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, BlendPixel,
                         ::testing::Values(PixelCase{{0, 100, 255}, {255, 100, 0}, 50, {127, 100, 127}},
                                           PixelCase{{255, 255, 255}, {255, 255, 255}, 50, {254, 254, 254}},
                                           PixelCase{{10, 20, 30}, {200, 210, 220}, 0, {10, 20, 30}},
                                           PixelCase{{10, 20, 30}, {200, 210, 220}, 100, {200, 210, 220}},
                                           PixelCase{{255, 0, 99}, {0, 255, 1}, 1, {252, 2, 98}},
                                           // Beyond 100 the blend stops at the picture.
                                           PixelCase{{10, 20, 30}, {200, 210, 220}, 250, {200, 210, 220}}));

TEST(BlendBitmaps, TouchesOnlyTheAreaBothBitmapsShare) {
  Bitmap screen(8, 6, MakeColour(200, 200, 200));
  const Bitmap picture(5, 9, MakeColour(0, 0, 0));
  BlendBitmaps(screen, picture, 50);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(screen.pixel(x, y), x < 5 ? MakeColour(100, 100, 100) : MakeColour(200, 200, 200)) << x << "," << y;
}

TEST(BlendBitmaps, LeavesRowPaddingAlone) {
  // Width 5: 15 bytes of pixels and one byte of padding per row.
  Bitmap screen(5, 3, MakeColour(1, 2, 3));
  const Bitmap picture(5, 3, MakeColour(9, 9, 9));
  for (std::int32_t y = 0; y < 3; ++y) screen.row(y)[15] = 77;
  BlendBitmaps(screen, picture, 60);
  for (std::int32_t y = 0; y < 3; ++y) EXPECT_EQ(screen.row(y)[15], 77);
}

}  // namespace
}  // namespace tavrel
