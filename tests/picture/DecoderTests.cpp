// The decoders, format by format, on small hand-made files and on files made to hurt.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ExifSegments.h"
#include "support/PictureTestSupport.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureFormats.h"
#include "platform/system/FileNames.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

using test::FileBytes;
using test::PictureFixture;

// Checks each picture decoder (BMP, GIF, PNG, WebP, HEIF and JPEG) against small fixture files and
// byte buffers built in place, then checks that damaged or oversized files are refused with a
// PictureError whose message names the cause. Most tests read a fixture through PictureFixture and
// FileBytes, decode it and compare chosen pixels with known colours: exactly for lossless formats,
// and within a ColourDistance tolerance for lossy ones. Stage is the background colour given to
// every decoder that composites transparency, and such pixels must come out blended over it. The
// later tests cover size and budget limits checked from the header, JPEG reduction and region
// requests made through a callback that sees the full size first, and the format table that maps
// upper-cased extensions to rows with a decoder and optional header readers.
constexpr Colour Stage = MakeColour(10, 20, 30);

// Asserts the 6 x 4 size first, so a wrongly sized bitmap ends the helper before any pixel is
// read; then compares every pixel with the expected function and names the position of each
// mismatch.
void ExpectPattern(const Bitmap& b, Colour (*expected)(int, int)) {
  ASSERT_EQ(b.width(), 6);
  ASSERT_EQ(b.height(), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.pixel(x, y), expected(x, y)) << "at " << x << "," << y;
  }
}

// One BMP fixture, and whether it is the one-bit file, whose two colours need OneBitPatternColour
// instead of the full PatternColour.
struct BmpCase {
  const char* file;
  bool oneBit;
};
// Lets GoogleTest print a case by its file name alone in failure messages.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.file; }

class BmpVariants : public testing::TestWithParam<BmpCase> {};

// Every variant holds the same 6 x 4 pattern, so depth, header kind, bit masks, row order and
// run-length compression must all come out identical.
TEST_P(BmpVariants, DecodeToThePattern) {
  const Bitmap b = DecodeBmpPicture(FileBytes(PictureFixture(GetParam().file)));
  ExpectPattern(b, GetParam().oneBit ? test::OneBitPatternColour : test::PatternColour);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpVariants,
                         testing::Values(BmpCase{"bmp-1bit.bmp", true}, BmpCase{"bmp-4bit.bmp", false},
                                         BmpCase{"bmp-8bit.bmp", false}, BmpCase{"bmp-os2-core-8bit.bmp", false},
                                         BmpCase{"bmp-os2-v2-24bit.bmp", false}, BmpCase{"bmp-24bit.bmp", false},
                                         BmpCase{"bmp-24bit-topdown.bmp", false}, BmpCase{"bmp-16bit-555.bmp", false},
                                         BmpCase{"bmp-16bit-565-bitfields.bmp", false}, BmpCase{"bmp-32bit.bmp", false},
                                         BmpCase{"bmp-32bit-v5-bitfields.bmp", false}, BmpCase{"bmp-rle8.bmp", false},
                                         BmpCase{"bmp-rle4.bmp", false}),
                         [](const auto& info) {
                           // Builds a test name GoogleTest accepts: the file name up to its first
                           // dot, with hyphens turned to underscores, so
                           // bmp-16bit-565-bitfields.bmp becomes bmp_16bit_565_bitfields.
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// A 4 x 2 RLE8 picture that moves its pen with a delta: the skipped pixels keep colour 0.
TEST(BmpRunLengths, DeltaSkipsPixelsThatKeepTheFirstColour) {
  std::vector<std::uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0,
                                    1, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                    // colours 0 (black) and 1 (white)
                                    0, 0, 0, 0, 255, 255, 255, 0,
                                    // bottom row: one white pixel, delta (2, 1), one white pixel, end
                                    1, 1, 0, 2, 2, 1, 1, 1, 0, 1};
  const Bitmap b = DecodeBmpPicture(file);
  const Colour black = 0, white = MakeColour(255, 255, 255);
  EXPECT_EQ(b.pixel(0, 1), white);  // bottom row, first pixel
  EXPECT_EQ(b.pixel(1, 1), black);
  // The pixels between the first white one and the delta's landing point were never written, so
  // they must hold palette colour 0.
  EXPECT_EQ(b.pixel(2, 1), black);
  EXPECT_EQ(b.pixel(3, 0), white);  // after the delta: x 1 + 2 = 3, one row up
  // Row 0 is entered only by the delta at x 3, so its first pixel is also untouched.
  EXPECT_EQ(b.pixel(0, 0), black);
}

// A BMP of 2 x 2 pixels, hand-made: bits per pixel, height sign, compression and masks chosen.
std::vector<std::uint8_t> HandMadeBmp(std::uint16_t bits, bool topDown, std::uint32_t compression = 0,
                                      bool masks = false) {
  // Bytes are appended in file order; the helpers below write little-endian values, as BMP stores
  // them.
  std::vector<std::uint8_t> b;
  auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&b](std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  };
  // Pixel data starts after the 14-byte file header and the 40-byte info header, plus 12 bytes
  // when three colour masks follow them.
  const std::uint32_t offset = 14 + 40 + (masks ? 12 : 0);
  // Both depths give 8 bytes per row: two 3-byte pixels plus 2 padding bytes at 24 bits, and two
  // 4-byte pixels at 32 bits.
  const std::uint32_t rowBytes = bits == 24 ? 8 : 8;
  b.push_back('B');
  b.push_back('M');
  // File size is header plus two rows: 54 + 16 = 70 bytes without masks, 66 + 16 = 82 with them.
  u32(offset + 2 * rowBytes);
  u32(0);
  u32(offset);
  u32(40);
  u32(2);
  // A height of -2, stored as its two's-complement 32-bit value, marks rows stored top-down.
  u32(topDown ? std::uint32_t(-2) : 2u);
  // One plane, then the depth and the compression code; 3 is the bit-field kind that the masks
  // below go with.
  u16(1);
  u16(bits);
  u32(compression);
  u32(2 * rowBytes);
  // Resolution and both palette counts stay zero; these depths use no palette.
  u32(0);
  u32(0);
  u32(0);
  u32(0);
  if (masks) {
    // In little-endian pixels these masks put red in the third byte, green in the second and blue
    // in the first, the same order as the uncompressed pixels.
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
  }
  // File rows: first the row with blue-ish pixels, then the red-ish ones.
  const std::uint8_t rows[2][2][3] = {{{0xFF, 0, 1}, {0xFE, 0, 2}}, {{3, 0, 0xFF}, {4, 0, 0xFE}}};
  // Each pixel is stored blue, green, red: {0xFF, 0, 1} must decode as MakeColour(1, 0, 0xFF).
  for (const auto& row : rows) {
    for (const auto& px : row) {
      b.insert(b.end(), px, px + 3);
      // 32-bit pixels carry a fourth byte that must not change the decoded colour.
      if (bits == 32) b.push_back(0x99);
    }
    // 24-bit rows are padded from 6 to 8 bytes, a multiple of four.
    if (bits == 24) b.insert(b.end(), {0, 0});
  }
  return b;
}

TEST(Bmp, HandMadeTwentyFourAndThirtyTwoBitsInBothRowOrders) {
  struct Case {
    std::uint16_t bits;
    bool topDown;
    std::uint32_t compression;
    bool masks;
  };
  // The last case pairs the top-down order with bit-field compression and masks, so the mask path
  // and the negative height are checked together.
  for (const Case c :
       {Case{24, false, 0, false}, Case{24, true, 0, false}, Case{32, false, 0, false}, Case{32, true, 3, true}}) {
    const Bitmap b = DecodeBmpPicture(HandMadeBmp(c.bits, c.topDown, c.compression, c.masks));
    ASSERT_EQ(b.width(), 2);
    ASSERT_EQ(b.height(), 2);
    // The first row of the file is the bottom row unless the height is negative.
    const std::int32_t blueRow = c.topDown ? 0 : 1;
    // The first file row's first pixel: blue 0xFF, red 1.
    EXPECT_EQ(b.pixel(0, blueRow), MakeColour(1, 0, 0xFF)) << c.bits;
    // The second file row's second pixel, stored {4, 0, 0xFE}, lands on the other bitmap row at x
    // 1.
    EXPECT_EQ(b.pixel(1, 1 - blueRow), MakeColour(0xFE, 0, 4)) << c.bits;
  }
}

TEST(Gif, FirstImageAtItsPlaceWithTransparencyInTheStageColour) {
  // The canvas is 6 x 5 while the first image covers x 1 to 4 and y 1 to 3; everything outside it
  // shows Stage.
  const Bitmap b = DecodeGifPicture(FileBytes(PictureFixture("gif-transparent.gif")), Stage);
  ASSERT_EQ(b.width(), 6);
  ASSERT_EQ(b.height(), 5);
  // Index 2 is the transparent entry and so appears as Stage: at (2, 2) the index is (1 + 1) % 4 =
  // 2.
  const Colour palette[4] = {MakeColour(255, 0, 0), MakeColour(0, 255, 0), Stage, MakeColour(0, 0, 255)};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inImage = x >= 1 && x < 5 && y >= 1 && y < 4;
      // The second image (all blue) must not show.
      const Colour expected = inImage ? palette[((x - 1) + (y - 1)) % 4] : Stage;
      EXPECT_EQ(b.pixel(x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(Gif, InterlacedRowsLandInOrder) {
  // An interlaced GIF sends its rows in passes (every 8th from 0, every 8th from 4, every 4th from
  // 2, every 2nd from 1); each must land at its true y, so column 1 cycles through the four
  // colours, for example row 5 gives 5 % 4 = 1, red.
  const Bitmap b = DecodeGifPicture(FileBytes(PictureFixture("gif-interlaced.gif")), Stage);
  ASSERT_EQ(b.height(), 9);
  const Colour rows[4] = {0, MakeColour(255, 0, 0), MakeColour(0, 255, 0), MakeColour(0, 0, 255)};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(b.pixel(1, y), rows[y % 4]) << "row " << y;
}

TEST(Png, OpaqueRgbDecodesExactly) {
  // The same 6 x 4 pattern as the BMP fixtures, compared exactly since PNG is lossless.
  ExpectPattern(DecodePngPicture(FileBytes(PictureFixture("png-rgb.png")), Stage), test::PatternColour);
}

TEST(Png, TransparencyIsCompositedOverTheStageColour) {
  // Half-white over (10, 20, 30) gives about 10 + 245 / 2 = 132.5, 20 + 235 / 2 = 137.5 and 30 +
  // 225 / 2 = 142.5, hence (133, 138, 143) within a distance of 3 for rounding.
  const Bitmap b = DecodePngPicture(FileBytes(PictureFixture("png-rgba.png")), Stage);
  EXPECT_EQ(b.pixel(0, 0), MakeColour(255, 0, 0));
  EXPECT_EQ(b.pixel(1, 0), Stage);                                               // alpha 0
  EXPECT_LE(test::ColourDistance(b.pixel(2, 0), MakeColour(133, 138, 143)), 3);  // white at half over the stage
  EXPECT_EQ(b.pixel(2, 1), MakeColour(0, 0, 0));
}

// The WebP and HEIC fixtures show red, blue / green, white quadrants on 16 x 16 pixels.
struct QuadrantCase {
  const char* file;
  // Shared signature of DecodeWebpPicture and DecodeHeifPicture, so one test can run either; the
  // limits are part of the signature.
  Bitmap (*decode)(std::span<const std::uint8_t>, Colour, const PictureLimits&);
  int tolerance;  // lossless 0; lossy within its loss
};
void PrintTo(const QuadrantCase& c, std::ostream* os) { *os << c.file; }

class WebpAndHeif : public testing::TestWithParam<QuadrantCase> {};

TEST_P(WebpAndHeif, DecodeTheQuadrants) {
  // A function pointer carries no default arguments, so DefaultPictureLimits is passed here, while
  // the direct calls below leave it out.
  const Bitmap b = GetParam().decode(FileBytes(PictureFixture(GetParam().file)), Stage, DefaultPictureLimits);
  ASSERT_EQ(b.width(), 16);
  ASSERT_EQ(b.height(), 16);
  const Colour colours[4] = {MakeColour(255, 0, 0), MakeColour(0, 0, 255), MakeColour(0, 255, 0),
                             MakeColour(255, 255, 255)};
  for (int q = 0; q < 4; ++q) {
    // Samples the middle of each 8 x 8 quadrant, away from the edges where lossy coding blends
    // colours: q 3 gives (12, 12), the white one.
    const int x = (q % 2) * 8 + 4, y = (q / 2) * 8 + 4;
    EXPECT_LE(test::ColourDistance(b.pixel(x, y), colours[q]), GetParam().tolerance) << "quadrant " << q;
  }
}

// The lossless WebP must match exactly; lossy WebP and HEIC may differ by up to 40.
INSTANTIATE_TEST_SUITE_P(Formats, WebpAndHeif,
                         testing::Values(QuadrantCase{"webp-quadrants.webp", DecodeWebpPicture, 0},
                                         QuadrantCase{"webp-lossy.webp", DecodeWebpPicture, 40},
                                         QuadrantCase{"heic-quadrants.heic", DecodeHeifPicture, 40}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(Webp, TransparencyIsCompositedOverTheStageColour) {
  const Bitmap b = DecodeWebpPicture(FileBytes(PictureFixture("webp-alpha.webp")), Stage);
  // At alpha 128 the stage keeps 127/255 of itself: 10 falls to 5 and 20 to 10, and 30 falls to
  // about 15 with 128 of blue added, giving (5, 10, 143).
  ASSERT_EQ(b.width(), 8);
  EXPECT_EQ(b.pixel(1, 1), MakeColour(255, 0, 0));
  // Blue at alpha 128 over the stage colour (10, 20, 30).
  EXPECT_LE(test::ColourDistance(b.pixel(6, 1), MakeColour(5, 10, 143)), 2);
}

// A lossless WebP in the extended container, with an Exif chunk saying how to turn it.
std::vector<std::uint8_t> WebpWithOrientation(std::uint16_t orientation) {
  const std::vector<std::uint8_t> simple = FileBytes(PictureFixture("webp-quadrants.webp"));
  // The Exif block is written big-endian, in Motorola order.
  std::vector<std::uint8_t> exif = test::ExifBlock(orientation, test::ByteOrder::Motorola);
  exif.erase(exif.begin(), exif.begin() + 6);  // the chunk holds the TIFF data alone
  // A 10-byte VP8X chunk: a flags byte with the Exif bit set, three reserved bytes, then width and
  // height less one in three little-endian bytes each.
  std::vector<std::uint8_t> body = {'W',  'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                    0x08,                                         // Exif present
                                    0,    0,   0,   15,  0,   0,   15,  0,   0};  // canvas 16 x 16, less one
  // Skips the simple file's 12-byte RIFF header ('RIFF', its size, 'WEBP') and keeps its image
  // chunk, now placed after the VP8X chunk.
  body.insert(body.end(), simple.begin() + 12, simple.end());
  const auto le32 = [](std::vector<std::uint8_t>& v, std::size_t n) {
    for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(n >> (8 * i)));
  };
  body.insert(body.end(), {'E', 'X', 'I', 'F'});
  le32(body, exif.size());
  body.insert(body.end(), exif.begin(), exif.end());
  // RIFF chunks are padded to an even length; the size field written above keeps the unpadded
  // count.
  if (exif.size() % 2) body.push_back(0);
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after the size field, which is the whole body including
  // 'WEBP'.
  le32(file, body.size());
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(Webp, ExifOrientationTurnsThePictureUpright) {
  const Colour red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255), green = MakeColour(0, 255, 0),
               white = MakeColour(255, 255, 255);
  // Expected colours after turning: 3 turns by 180 degrees, bringing white to the top left; 6
  // turns clockwise, bringing green from the bottom left to the top left and red to the top right;
  // 8 turns the other way, bringing blue to the top left.
  struct Case {
    std::uint16_t orientation;
    Colour topLeft, topRight, bottomLeft;
  } cases[] = {{1, red, blue, green}, {3, white, green, blue}, {6, green, red, white}, {8, blue, white, red}};
  for (const Case& c : cases) {
    const Bitmap b = DecodeWebpPicture(WebpWithOrientation(c.orientation), Stage);
    // Points 4 and 12 sit in the middle of the 8 x 8 quadrants; the 16 x 16 square keeps its size
    // under any turn.
    EXPECT_EQ(b.pixel(4, 4), c.topLeft) << "orientation " << c.orientation;
    EXPECT_EQ(b.pixel(12, 4), c.topRight) << "orientation " << c.orientation;
    EXPECT_EQ(b.pixel(4, 12), c.bottomLeft) << "orientation " << c.orientation;
  }
}

// One JPEG fixture, and whether its expected colours are grey levels.
struct JpegCase {
  const char* file;
  bool grey;
};
void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.file; }

class JpegKinds : public testing::TestWithParam<JpegCase> {};

// Red, blue / green, white quadrants (grey: their luminance), within JPEG's loss.
TEST_P(JpegKinds, DecodeTheQuadrants) {
  // Besides the pixels, the result carries the full size of the file's picture, which equals the
  // bitmap's size when nothing smaller is asked for.
  const DecodedPicture d = DecodeJpegPicture(FileBytes(PictureFixture(GetParam().file)));
  ASSERT_EQ(d.Pixels.width(), 16);
  ASSERT_EQ(d.Pixels.height(), 16);
  EXPECT_EQ(d.FullSize, (PictureSize{16, 16}));
  const Colour colours[4] = {MakeColour(255, 0, 0), MakeColour(0, 0, 255), MakeColour(0, 255, 0),
                             MakeColour(255, 255, 255)};
  const int greys[4] = {54, 18, 182, 255};  // Rec. 709 luminance, as the fixture was made
  for (int q = 0; q < 4; ++q) {
    // Samples at 3 and 11, inside each quadrant's 8 x 8 block; a distance of 24 covers JPEG loss
    // for every kind, the CMYK file included.
    const int x = (q % 2) * 8 + 3, y = (q / 2) * 8 + 3;
    // For grey files the weights 0.2126, 0.7152 and 0.0722 of 255 give 54, 182 and 18 for red,
    // green and blue.
    const Colour expected = GetParam().grey ? MakeColour(greys[q], greys[q], greys[q]) : colours[q];
    EXPECT_LE(test::ColourDistance(d.Pixels.pixel(x, y), expected), 24) << "quadrant " << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegKinds,
                         testing::Values(JpegCase{"jpeg-quadrants.jpg", false}, JpegCase{"jpeg-progressive.jpg", false},
                                         JpegCase{"jpeg-grey.jpg", true}, JpegCase{"jpeg-cmyk.jpg", false}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           // Drops the five-character prefix and the extension, so jpeg-cmyk.jpg
                           // becomes cmyk.
                           name = name.substr(5, name.find('.') - 5);
                           return name;
                         });

TEST(JpegReduction, TakesTheStrongestReductionThatStillCoversTheMinimum) {
  struct Case {
    PictureSize minimum;
    unsigned denominator;
  } cases[] = {
      {{0, 0}, 1},      // no wish: full size
      {{400, 300}, 2},  // exactly 1/2 of 800 x 600
      {{401, 300}, 1},  // just above 1/2: nothing smaller covers it
      {{200, 10}, 4},   // 1/4
      {{100, 75}, 8},   // 1/8
      {{90, 76}, 4},    // 600 / 8 = 75 rows are too few
      {{1000, 10}, 1},  // larger than the picture
  };
  // For 800 x 600 the function picks the largest of 1, 2, 4 and 8 whose reduced size still reaches
  // the minimum in both directions; a zero minimum asks for no reduction.
  for (const Case& c : cases) {
    EXPECT_EQ(JpegReductionFor({800, 600}, c.minimum), c.denominator) << c.minimum.Width << "x" << c.minimum.Height;
  }
  // Reduced sizes round up: 801 / 8 is 101 columns.
  EXPECT_EQ(JpegReductionFor({801, 601}, {101, 76}), 8u);
}

TEST(JpegScaling, DeliversExactlyTheWantedSizeLookingLikeTheFullDecodeResampled) {
  // 803 x 611 is not a multiple of 8, so every reduction has to round, and the delivered size must
  // still be exact.
  const Bitmap original = test::GradientPicture(803, 611);
  const std::vector<std::uint8_t> file = test::EncodeJpeg(original, 95);
  const Bitmap full = DecodeJpegPicture(file).Pixels;
  // The sizes reduce, shrink to an odd size, keep the full size, and enlarge beyond it.
  for (const PictureSize size :
       {PictureSize{400, 300}, PictureSize{97, 61}, PictureSize{803, 611}, PictureSize{1000, 700}}) {
    // The callback sees the full size from the header and answers with the wanted size and an
    // empty region, which delivers the whole picture.
    const DecodedPicture d = DecodeJpegPicture(file, [&](PictureSize fullSize) {
      EXPECT_EQ(fullSize, (PictureSize{803, 611}));
      return JpegRequest{size, {}};
    });
    ASSERT_EQ(d.Pixels.width(), size.Width);
    ASSERT_EQ(d.Pixels.height(), size.Height);
    EXPECT_EQ(d.FullSize, (PictureSize{803, 611}));
    EXPECT_EQ(d.Region, (Rect{0, 0, 803, 611}));
    // The reference is the full decode resampled to the same size; the scaled decode may differ
    // from it by at most 6 at any pixel.
    const Bitmap reference = ResampleBitmap(full, size.Width, size.Height);
    int worst = 0;
    for (int y = 0; y < size.Height; ++y)
      for (int x = 0; x < size.Width; ++x)
        worst = std::max(worst, test::ColourDistance(d.Pixels.pixel(x, y), reference.pixel(x, y)));
    EXPECT_LE(worst, 6) << size.Width << "x" << size.Height;
  }
}

TEST(JpegRegion, DecodesOnlyTheWantedPartWithTheSamePixelsAsAFullDecode) {
  const std::vector<std::uint8_t> file = test::EncodeJpeg(test::GradientPicture(300, 200), 95, true);
  const Bitmap full = DecodeJpegPicture(file).Pixels;
  // Rects read as left, top, right, bottom, as the full region {0, 0, 803, 611} above shows: a
  // middle part, a 17-row strip at the top, and the single bottom-right pixel.
  for (const Rect region : {Rect{37, 21, 251, 150}, Rect{0, 0, 300, 17}, Rect{299, 199, 300, 200}}) {
    const DecodedPicture part = DecodeJpegPicture(file, [&](PictureSize) { return JpegRequest{{}, region}; });
    // The decoder reports the region it delivered, which must be exactly the one asked for.
    ASSERT_EQ(part.Region, region);
    ASSERT_EQ(part.Pixels.width(), region.width());
    ASSERT_EQ(part.Pixels.height(), region.height());
    int worst = 0;
    for (int y = 0; y < region.height(); ++y) {
      for (int x = 0; x < region.width(); ++x) {
        // Each pixel of the part is compared with the full decode, shifted by the region's
        // top-left corner.
        worst =
            std::max(worst, test::ColourDistance(part.Pixels.pixel(x, y), full.pixel(region.Left + x, region.Top + y)));
      }
    }
    // Cropped decoding may smooth chroma at block edges differently; the picture is the same.
    EXPECT_LE(worst, 2) << "region " << region.Left << "," << region.Top;
  }
}

// ---- Hostile input -------------------------------------------------------------------------

struct HostileCase {
  const char* file;
  PictureFormat format;
  // Text the refusal message must contain, such as the format's name or the limit that was hit.
  const char* expectedInMessage;
};
// Prints the file and the format it is forced through, since one file is tried as several formats.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file << " as " << RowOf(c.format).Name; }

class HostileFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, AreRefusedWithAMessage) {
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture(GetParam().file));
  try {
    // Decodes through the format table's row instead of the file's extension, so empty.jpg can be
    // forced through the BMP, GIF, PNG, WebP and HEIF decoders too.
    RowOf(GetParam().format).Decode(bytes, {Stage, {}, DefaultPictureLimits});
    // Reached only when nothing was thrown; an exception of another type escapes the catch and
    // fails the test as well.
    ADD_FAILURE() << GetParam().file << " was accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileFiles,
    testing::Values(
        HostileCase{"jpeg-truncated.jpg", PictureFormat::Jpeg, "JPEG"},
        HostileCase{"gif-truncated.gif", PictureFormat::Gif, "GIF"},
        HostileCase{"bmp-truncated.bmp", PictureFormat::Bmp, "truncated"},
        HostileCase{"zeros.jpg", PictureFormat::Jpeg, "JPEG"}, HostileCase{"zeros.gif", PictureFormat::Gif, "GIF"},
        HostileCase{"zeros.bmp", PictureFormat::Bmp, "BMP"}, HostileCase{"zeros.png", PictureFormat::Png, "PNG"},
        HostileCase{"empty.jpg", PictureFormat::Jpeg, "JPEG"}, HostileCase{"empty.jpg", PictureFormat::Bmp, "BMP"},
        HostileCase{"empty.jpg", PictureFormat::Gif, "GIF"}, HostileCase{"empty.jpg", PictureFormat::Png, "PNG"},
        HostileCase{"bmp-huge-header.bmp", PictureFormat::Bmp, "limit"},
        HostileCase{"jpeg-huge-header.jpg", PictureFormat::Jpeg, "limit"},
        HostileCase{"png-bad-crc.png", PictureFormat::Png, "CRC"},
        // Six hundred scans of a 16x16 picture: refused at the scan limit, not decoded.
        HostileCase{"jpeg-many-scans.jpg", PictureFormat::Jpeg, "scans"},
        // 768 MiB of coefficients claimed by 240 bytes: refused from the header.
        HostileCase{"jpeg-progressive-huge-header.jpg", PictureFormat::Jpeg, "budget"},
        // The scan's data breaks off, yet the file ends with its end marker.
        HostileCase{"jpeg-cut-scan.jpg", PictureFormat::Jpeg, "premature end of data segment"},
        HostileCase{"zeros.webp", PictureFormat::Webp, "WebP"}, HostileCase{"empty.jpg", PictureFormat::Webp, "WebP"},
        HostileCase{"webp-truncated.webp", PictureFormat::Webp, "WebP"},
        HostileCase{"webp-huge-header.webp", PictureFormat::Webp, "limit"},
        HostileCase{"zeros.heic", PictureFormat::Heif, "HEIF"}, HostileCase{"empty.jpg", PictureFormat::Heif, "HEIF"},
        HostileCase{"heic-truncated.heic", PictureFormat::Heif, "HEIF"},
        HostileCase{"heic-huge-header.heic", PictureFormat::Heif, "HEIF"},
        // Coded data listed 32 times, joined into more than the file holds: refused before it is
        // joined. Listed 5000 times: refused from the table, as libheif refuses it.
        HostileCase{"heic-extents-repeated.heic", PictureFormat::Heif, "repeats it"},
        HostileCase{"heic-extents-many.heic", PictureFormat::Heif, "32 parts"}),
    [](const auto& info) {
      // Joins the file with the lower-cased row name and turns every non-alphanumeric character
      // into an underscore, so empty.jpg gives a distinct empty_jpg_as_ name for each format.
      std::string format(RowOf(info.param.format).Name);
      for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string name = std::string(info.param.file) + "_as_" + format;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(PictureLimitsCheck, RefusesBeforeAllocatingAndAcceptsAtTheLimit) {
  // The cases show the first limit capping each side at 100 and the second the pixel count at
  // 1000: 50 x 20 is exactly 1000 and passes, 50 x 21 is 1050, and 101 x 1 is one column too wide.
  const PictureLimits small{100, 1000};
  const std::vector<std::uint8_t> file = test::EncodeJpeg(test::GradientPicture(50, 20));
  EXPECT_NO_THROW(DecodeJpegPicture(file, {}, small));  // exactly 1000 pixels
  EXPECT_THROW(DecodeJpegPicture(test::EncodeJpeg(test::GradientPicture(50, 21)), {}, small), PictureError);
  EXPECT_THROW(DecodeJpegPicture(test::EncodeJpeg(test::GradientPicture(101, 1)), {}, small), PictureError);
  // The 6 x 4 BMP fixture is one column wider than a side limit of 5.
  EXPECT_THROW(DecodeBmpPicture(FileBytes(PictureFixture("bmp-24bit.bmp")), PictureLimits{5, 1000}), PictureError);
}

TEST(PictureLimitsCheck, TheStageBudgetIsSixteenStagesWithinAFloorAndACeiling) {
  struct Case {
    std::int32_t width, height;
    std::int64_t maxBytes;
  } cases[] = {
      {1920, 1080, 16LL * 1920 * 1080 * 3}, {3840, 2160, 16LL * 3840 * 2160 * 3},
      {152, 112, MinStagePictureBytes},  // a preview
      {0, 0, MinStagePictureBytes},         {7680, 4320, MaxPictureBytes},
  };
  // The budget is 16 stage-sized pictures at 3 bytes a pixel, for example 16 x 1920 x 1080 x 3 =
  // 99,532,800 bytes; the preview and the empty stage get MinStagePictureBytes, and 7680 x 4320 is
  // capped at MaxPictureBytes.
  for (const Case& c : cases) {
    EXPECT_EQ(PictureLimitsForStage(c.width, c.height).MaxBytes, c.maxBytes) << c.width << "x" << c.height;
  }
}

TEST(PictureLimitsCheck, APictureBeyondTheStageBudgetIsRefusedFromItsHeader) {
  // 6000 x 4000 pixels are 72 MB: within the pixel limit and the ceiling, beyond a small stage's budget.
  const std::vector<std::uint8_t> header = FileBytes(PictureFixture("bmp-large-header.bmp"));
  try {
    // A 100 x 100 stage gets the floor budget, below the picture's 6000 x 4000 x 3 = 72,000,000
    // bytes, so the header alone is refused.
    DecodeBmpPicture(header, PictureLimitsForStage(100, 100));
    ADD_FAILURE() << "accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("budget"), std::string::npos) << e.what();
  }
  try {
    // A 1920 x 1080 stage allows 99,532,800 bytes, so the size passes and the refusal comes later,
    // from the missing pixel data.
    DecodeBmpPicture(header, PictureLimitsForStage(1920, 1080));
    ADD_FAILURE() << "accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();  // passed the budget
  }
}

TEST(PictureFiles, ExtensionsByTheirUpperCaseForm) {
  struct Case {
    const char* name;
    const char* ext;
    std::optional<PictureFormat> format;
  } cases[] = {
      {"a/b/photo.jpg", ".JPG", PictureFormat::Jpeg},
      {"photo.Jpeg", ".JPEG", PictureFormat::Jpeg},
      {"x.GiF", ".GIF", PictureFormat::Gif},
      {"x.bMp", ".BMP", PictureFormat::Bmp},
      {"x.png", ".PNG", PictureFormat::Png},
      {"x.WebP", ".WEBP", PictureFormat::Webp},
      {"x.heic", ".HEIC", PictureFormat::Heif},
      {"x.HEIF", ".HEIF", PictureFormat::Heif},
      {"C:\\Pics.jpg\\photo", "", std::nullopt},
      {"D:photo.Png", ".PNG", PictureFormat::Png},
      {"x.jpe", ".JPE", std::nullopt},
      {"x.tif", ".TIF", std::nullopt},
      {"folder.jpg/name", "", std::nullopt},
      {"noextension", "", std::nullopt},
      {"archive.tar.BMP", ".BMP", PictureFormat::Bmp},
  };
  for (const Case& c : cases) {
    // Only the last path component and its last dot count: C:\Pics.jpg\photo and folder.jpg/name
    // have no extension, archive.tar.BMP gives .BMP, and .JPE and .TIF are found but map to no
    // format.
    EXPECT_EQ(UpperCaseExtension(c.name), c.ext) << c.name;
    EXPECT_EQ(PictureFormatOf(UpperCaseExtension(c.name)), c.format) << c.name;
  }
}

// Each format's row reads a file of its format named by its extension, in any case: the table
// pairs every extension with its own decoder, and the size the row's header reader (or its
// judgement from the header) states is the size the decoder delivers.
class FormatRows : public testing::TestWithParam<std::pair<PictureFormat, const char*>> {};

TEST_P(FormatRows, ReadAFileOfTheirFormat) {
  // Each name is looked up as given and fully upper-cased, and both must reach the format's own
  // row.
  const auto [format, fixture] = GetParam();
  std::string shouted = fixture;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& name : {std::string(fixture), shouted}) {
    const PictureFormatRow* row = PictureFormatOfFile(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->Format, format) << name;
  }
  const PictureFormatRow& row = RowOf(format);
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture(fixture));
  // Decoding with no request must deliver the full picture, so FullSize equals the bitmap's size.
  const DecodedPicture decoded = row.Decode(bytes, {Stage, {}, DefaultPictureLimits});
  EXPECT_GT(decoded.Pixels.width(), 0);
  EXPECT_EQ(decoded.FullSize, (PictureSize{decoded.Pixels.width(), decoded.Pixels.height()}));
  // Header readers are optional per row; where a row has one, it must report the same size the
  // decoder delivered.
  if (row.HeaderSize) {
    EXPECT_EQ(row.HeaderSize(bytes), decoded.FullSize);
  }
  if (row.JudgeFromHeader) {
    EXPECT_EQ(row.JudgeFromHeader(bytes, {Stage, {}, DefaultPictureLimits}), decoded.FullSize);
  }
}

INSTANTIATE_TEST_SUITE_P(PictureFormatTable, FormatRows,
                         testing::Values(std::pair{PictureFormat::Jpeg, "jpeg-quadrants.jpg"},
                                         std::pair{PictureFormat::Gif, "gif-interlaced.gif"},
                                         std::pair{PictureFormat::Bmp, "bmp-24bit.bmp"},
                                         std::pair{PictureFormat::Png, "png-rgb.png"},
                                         std::pair{PictureFormat::Webp, "webp-quadrants.webp"},
                                         std::pair{PictureFormat::Heif, "heic-quadrants.heic"}),
                         [](const auto& info) { return std::string(RowOf(info.param.first).Name); });

TEST(PictureFiles, ReadingRefusesDirectoriesAndMissingFiles) {
  test::TempFolder folder;
  // A directory named like a picture must be refused just as a missing file is.
  std::filesystem::create_directory(folder.path("x.jpg"));
  EXPECT_THROW(ReadPictureFile(folder.path("x.jpg")), PictureError);
  EXPECT_THROW(ReadPictureFile(folder.path("missing.jpg")), PictureError);
}

}  // namespace
}  // namespace tavrel
