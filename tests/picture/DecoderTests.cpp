// The decoders, format by format, on small hand-made files and on files made to hurt.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "support/ExifSegments.h"
#include "support/PictureTestSupport.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

using test::FileBytes;
using test::PictureFixture;

constexpr Colour Stage = MakeColour(10, 20, 30);

void ExpectPattern(const Bitmap& b, Colour (*expected)(int, int)) {
  ASSERT_EQ(b.width(), 6);
  ASSERT_EQ(b.height(), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.pixel(x, y), expected(x, y)) << "at " << x << "," << y;
  }
}

struct BmpCase {
  const char* file;
  bool oneBit;
};
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.file; }

class BmpVariants : public testing::TestWithParam<BmpCase> {};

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
  EXPECT_EQ(b.pixel(2, 1), black);
  EXPECT_EQ(b.pixel(3, 0), white);  // after the delta: x 1 + 2 = 3, one row up
  EXPECT_EQ(b.pixel(0, 0), black);
}

TEST(Gif, FirstImageAtItsPlaceWithTransparencyInTheStageColour) {
  const Bitmap b = DecodeGifPicture(FileBytes(PictureFixture("gif-transparent.gif")), Stage);
  ASSERT_EQ(b.width(), 6);
  ASSERT_EQ(b.height(), 5);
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
  const Bitmap b = DecodeGifPicture(FileBytes(PictureFixture("gif-interlaced.gif")), Stage);
  ASSERT_EQ(b.height(), 9);
  const Colour rows[4] = {0, MakeColour(255, 0, 0), MakeColour(0, 255, 0), MakeColour(0, 0, 255)};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(b.pixel(1, y), rows[y % 4]) << "row " << y;
}

TEST(Png, OpaqueRgbDecodesExactly) {
  ExpectPattern(DecodePngPicture(FileBytes(PictureFixture("png-rgb.png")), Stage), test::PatternColour);
}

TEST(Png, TransparencyIsCompositedOverTheStageColour) {
  const Bitmap b = DecodePngPicture(FileBytes(PictureFixture("png-rgba.png")), Stage);
  EXPECT_EQ(b.pixel(0, 0), MakeColour(255, 0, 0));
  EXPECT_EQ(b.pixel(1, 0), Stage);                                               // alpha 0
  EXPECT_LE(test::ColourDistance(b.pixel(2, 0), MakeColour(133, 138, 143)), 3);  // white at half over the stage
  EXPECT_EQ(b.pixel(2, 1), MakeColour(0, 0, 0));
}

// The WebP and HEIC fixtures show red, blue / green, white quadrants on 16 x 16 pixels.
struct QuadrantCase {
  const char* file;
  Bitmap (*decode)(std::span<const std::uint8_t>, Colour, const PictureLimits&);
  int tolerance;  // lossless 0; lossy within its loss
};
void PrintTo(const QuadrantCase& c, std::ostream* os) { *os << c.file; }

class WebpAndHeif : public testing::TestWithParam<QuadrantCase> {};

TEST_P(WebpAndHeif, DecodeTheQuadrants) {
  const Bitmap b = GetParam().decode(FileBytes(PictureFixture(GetParam().file)), Stage, DefaultPictureLimits);
  ASSERT_EQ(b.width(), 16);
  ASSERT_EQ(b.height(), 16);
  const Colour colours[4] = {MakeColour(255, 0, 0), MakeColour(0, 0, 255), MakeColour(0, 255, 0),
                             MakeColour(255, 255, 255)};
  for (int q = 0; q < 4; ++q) {
    const int x = (q % 2) * 8 + 4, y = (q / 2) * 8 + 4;
    EXPECT_LE(test::ColourDistance(b.pixel(x, y), colours[q]), GetParam().tolerance) << "quadrant " << q;
  }
}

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
  ASSERT_EQ(b.width(), 8);
  EXPECT_EQ(b.pixel(1, 1), MakeColour(255, 0, 0));
  // Blue at alpha 128 over the stage colour (10, 20, 30).
  EXPECT_LE(test::ColourDistance(b.pixel(6, 1), MakeColour(5, 10, 143)), 2);
}

// A lossless WebP in the extended container, with an Exif chunk saying how to turn it.
std::vector<std::uint8_t> WebpWithOrientation(std::uint16_t orientation) {
  const std::vector<std::uint8_t> simple = FileBytes(PictureFixture("webp-quadrants.webp"));
  std::vector<std::uint8_t> exif = test::ExifBlock(orientation, test::ByteOrder::Motorola);
  exif.erase(exif.begin(), exif.begin() + 6);  // the chunk holds the TIFF data alone
  std::vector<std::uint8_t> body = {'W',  'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                    0x08,                                         // Exif present
                                    0,    0,   0,   15,  0,   0,   15,  0,   0};  // canvas 16 x 16, less one
  body.insert(body.end(), simple.begin() + 12, simple.end());
  const auto le32 = [](std::vector<std::uint8_t>& v, std::size_t n) {
    for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(n >> (8 * i)));
  };
  body.insert(body.end(), {'E', 'X', 'I', 'F'});
  le32(body, exif.size());
  body.insert(body.end(), exif.begin(), exif.end());
  if (exif.size() % 2) body.push_back(0);
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  le32(file, body.size());
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(Webp, ExifOrientationTurnsThePictureUpright) {
  const Colour red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255), green = MakeColour(0, 255, 0),
               white = MakeColour(255, 255, 255);
  struct Case {
    std::uint16_t orientation;
    Colour topLeft, topRight, bottomLeft;
  } cases[] = {{1, red, blue, green}, {3, white, green, blue}, {6, green, red, white}, {8, blue, white, red}};
  for (const Case& c : cases) {
    const Bitmap b = DecodeWebpPicture(WebpWithOrientation(c.orientation), Stage);
    EXPECT_EQ(b.pixel(4, 4), c.topLeft) << "orientation " << c.orientation;
    EXPECT_EQ(b.pixel(12, 4), c.topRight) << "orientation " << c.orientation;
    EXPECT_EQ(b.pixel(4, 12), c.bottomLeft) << "orientation " << c.orientation;
  }
}

struct JpegCase {
  const char* file;
  bool grey;
};
void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.file; }

class JpegKinds : public testing::TestWithParam<JpegCase> {};

// Red, blue / green, white quadrants (grey: their luminance), within JPEG's loss.
TEST_P(JpegKinds, DecodeTheQuadrants) {
  const DecodedJpeg d = DecodeJpegPicture(FileBytes(PictureFixture(GetParam().file)));
  ASSERT_EQ(d.Pixels.width(), 16);
  ASSERT_EQ(d.Pixels.height(), 16);
  EXPECT_EQ(d.FullSize, (PictureSize{16, 16}));
  const Colour colours[4] = {MakeColour(255, 0, 0), MakeColour(0, 0, 255), MakeColour(0, 255, 0),
                             MakeColour(255, 255, 255)};
  const int greys[4] = {54, 18, 182, 255};  // Rec. 709 luminance, as the fixture was made
  for (int q = 0; q < 4; ++q) {
    const int x = (q % 2) * 8 + 3, y = (q / 2) * 8 + 3;
    const Colour expected = GetParam().grey ? MakeColour(greys[q], greys[q], greys[q]) : colours[q];
    EXPECT_LE(test::ColourDistance(d.Pixels.pixel(x, y), expected), 24) << "quadrant " << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, JpegKinds,
                         testing::Values(JpegCase{"jpeg-quadrants.jpg", false}, JpegCase{"jpeg-progressive.jpg", false},
                                         JpegCase{"jpeg-grey.jpg", true}, JpegCase{"jpeg-cmyk.jpg", false}),
                         [](const auto& info) {
                           std::string name = info.param.file;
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
  for (const Case& c : cases) {
    EXPECT_EQ(JpegReductionFor({800, 600}, c.minimum), c.denominator) << c.minimum.Width << "x" << c.minimum.Height;
  }
  // Reduced sizes round up: 801 / 8 is 101 columns.
  EXPECT_EQ(JpegReductionFor({801, 601}, {101, 76}), 8u);
}

TEST(JpegScaling, DeliversExactlyTheWantedSizeLookingLikeTheFullDecodeResampled) {
  const Bitmap original = test::GradientPicture(803, 611);
  const std::vector<std::uint8_t> file = test::EncodeJpeg(original, 95);
  const Bitmap full = DecodeJpegPicture(file).Pixels;
  for (const PictureSize size :
       {PictureSize{400, 300}, PictureSize{97, 61}, PictureSize{803, 611}, PictureSize{1000, 700}}) {
    const DecodedJpeg d = DecodeJpegPicture(file, [&](PictureSize fullSize) {
      EXPECT_EQ(fullSize, (PictureSize{803, 611}));
      return JpegRequest{size, {}};
    });
    ASSERT_EQ(d.Pixels.width(), size.Width);
    ASSERT_EQ(d.Pixels.height(), size.Height);
    EXPECT_EQ(d.FullSize, (PictureSize{803, 611}));
    EXPECT_EQ(d.Region, (Rect{0, 0, 803, 611}));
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
  for (const Rect region : {Rect{37, 21, 251, 150}, Rect{0, 0, 300, 17}, Rect{299, 199, 300, 200}}) {
    const DecodedJpeg part = DecodeJpegPicture(file, [&](PictureSize) { return JpegRequest{{}, region}; });
    ASSERT_EQ(part.Region, region);
    ASSERT_EQ(part.Pixels.width(), region.width());
    ASSERT_EQ(part.Pixels.height(), region.height());
    int worst = 0;
    for (int y = 0; y < region.height(); ++y) {
      for (int x = 0; x < region.width(); ++x) {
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
  const char* format;
  const char* expectedInMessage;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file << " as " << c.format; }

void DecodeAs(const std::string& format, const std::vector<std::uint8_t>& bytes) {
  if (format == "jpeg") DecodeJpegPicture(bytes);
  if (format == "gif") DecodeGifPicture(bytes, Stage);
  if (format == "bmp") DecodeBmpPicture(bytes);
  if (format == "png") DecodePngPicture(bytes, Stage);
  if (format == "webp") DecodeWebpPicture(bytes, Stage);
  if (format == "heif") DecodeHeifPicture(bytes, Stage);
}

class HostileFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, AreRefusedWithAMessage) {
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture(GetParam().file));
  try {
    DecodeAs(GetParam().format, bytes);
    ADD_FAILURE() << GetParam().file << " was accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileFiles,
    testing::Values(HostileCase{"jpeg-truncated.jpg", "jpeg", "JPEG"}, HostileCase{"gif-truncated.gif", "gif", "GIF"},
                    HostileCase{"bmp-truncated.bmp", "bmp", "truncated"}, HostileCase{"zeros.jpg", "jpeg", "JPEG"},
                    HostileCase{"zeros.gif", "gif", "GIF"}, HostileCase{"zeros.bmp", "bmp", "BMP"},
                    HostileCase{"zeros.png", "png", "PNG"}, HostileCase{"empty.jpg", "jpeg", "JPEG"},
                    HostileCase{"empty.jpg", "bmp", "BMP"}, HostileCase{"empty.jpg", "gif", "GIF"},
                    HostileCase{"empty.jpg", "png", "PNG"}, HostileCase{"bmp-huge-header.bmp", "bmp", "limit"},
                    HostileCase{"jpeg-huge-header.jpg", "jpeg", "limit"}, HostileCase{"png-bad-crc.png", "png", "CRC"},
                    // Six hundred scans of a 16x16 picture: refused at the scan limit, not decoded.
                    HostileCase{"jpeg-many-scans.jpg", "jpeg", "scans"},
                    // 768 MiB of coefficients claimed by 240 bytes: refused from the header.
                    HostileCase{"jpeg-progressive-huge-header.jpg", "jpeg", "budget"},
                    // The scan's data breaks off, yet the file ends with its end marker.
                    HostileCase{"jpeg-cut-scan.jpg", "jpeg", "premature end of data segment"},
                    HostileCase{"zeros.webp", "webp", "WebP"}, HostileCase{"empty.jpg", "webp", "WebP"},
                    HostileCase{"webp-truncated.webp", "webp", "WebP"},
                    HostileCase{"webp-huge-header.webp", "webp", "limit"}, HostileCase{"zeros.heic", "heif", "HEIF"},
                    HostileCase{"empty.jpg", "heif", "HEIF"}, HostileCase{"heic-truncated.heic", "heif", "HEIF"},
                    HostileCase{"heic-huge-header.heic", "heif", "HEIF"}),
    [](const auto& info) {
      std::string name = std::string(info.param.file) + "_as_" + info.param.format;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(PictureLimitsCheck, RefusesBeforeAllocatingAndAcceptsAtTheLimit) {
  const PictureLimits small{100, 1000};
  const std::vector<std::uint8_t> file = test::EncodeJpeg(test::GradientPicture(50, 20));
  EXPECT_NO_THROW(DecodeJpegPicture(file, {}, small));  // exactly 1000 pixels
  EXPECT_THROW(DecodeJpegPicture(test::EncodeJpeg(test::GradientPicture(50, 21)), {}, small), PictureError);
  EXPECT_THROW(DecodeJpegPicture(test::EncodeJpeg(test::GradientPicture(101, 1)), {}, small), PictureError);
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
  for (const Case& c : cases) {
    EXPECT_EQ(PictureLimitsForStage(c.width, c.height).MaxBytes, c.maxBytes) << c.width << "x" << c.height;
  }
}

TEST(PictureLimitsCheck, APictureBeyondTheStageBudgetIsRefusedFromItsHeader) {
  // 6000 x 4000 pixels are 72 MB: within the pixel limit and the ceiling, beyond a small stage's budget.
  const std::vector<std::uint8_t> header = FileBytes(PictureFixture("bmp-large-header.bmp"));
  try {
    DecodeBmpPicture(header, PictureLimitsForStage(100, 100));
    ADD_FAILURE() << "accepted";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("budget"), std::string::npos) << e.what();
  }
  try {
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
    EXPECT_EQ(UpperCaseExtension(c.name), c.ext) << c.name;
    EXPECT_EQ(PictureFormatOf(UpperCaseExtension(c.name)), c.format) << c.name;
  }
}

TEST(PictureFiles, ReadingRefusesDirectoriesAndMissingFiles) {
  test::TempFolder folder;
  std::filesystem::create_directory(folder.path("x.jpg"));
  EXPECT_THROW(ReadPictureFile(folder.path("x.jpg")), PictureError);
  EXPECT_THROW(ReadPictureFile(folder.path("missing.jpg")), PictureError);
  EXPECT_THROW(LoadJpegBitmap(*std::make_unique<Bitmap>(), folder.path("missing.jpg")), PictureError);
}

TEST(PictureFiles, LoadJpegAndGifBitmapsReplaceTheBitmapOnlyOnSuccess) {
  Bitmap b(3, 3, MakeColour(1, 2, 3));
  EXPECT_THROW(LoadJpegBitmap(b, PictureFixture("jpeg-truncated.jpg")), PictureError);
  EXPECT_EQ(b.width(), 3);
  EXPECT_THROW(LoadGifBitmap(b, PictureFixture("gif-truncated.gif"), Stage), PictureError);
  EXPECT_EQ(b.pixel(1, 1), MakeColour(1, 2, 3));
  LoadJpegBitmap(b, PictureFixture("jpeg-quadrants.jpg"));
  EXPECT_EQ(b.width(), 16);
  LoadGifBitmap(b, PictureFixture("gif-transparent.gif"), Stage);
  EXPECT_EQ(b.width(), 6);
}

}  // namespace
}  // namespace tavrel
