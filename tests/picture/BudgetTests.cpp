// The memory budget of each picture reader: every reader refuses a picture whose decode would
// need more than the stage's budget, from the header where the header tells, and reads one that
// fits. The thresholds are not written here: each case finds where the reader's own estimate
// draws the line, then checks that the line covers at least what the decode truly allocates,
// that a refusal comes before the pixel data is read, and that complete pictures just under and
// just over a small stage's budget fall on the right sides of it.
//
// The Linux readers; on Windows the system's reader has budget tests of its own.
#ifndef _WIN32
#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include "picture/HeaderSizes.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureFormats.h"
#include "support/ExifSegments.h"
#include "support/PictureTestSupport.h"

namespace tavrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr Colour kBackground = 0x00204060;

// ---- Complete pictures of one colour, small as files whatever their size ----

enum class JpegKind { Baseline, Progressive, ProgressiveArithmetic };

Bytes SolidJpeg(std::int32_t width, std::int32_t height, JpegKind kind) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  if (kind != JpegKind::Baseline) jpeg_simple_progression(&cinfo);       // SOF2
  if (kind == JpegKind::ProgressiveArithmetic) cinfo.arith_code = TRUE;  // SOF10
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * 3, 0x80);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

Bytes SolidPng(std::int32_t width, std::int32_t height, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image), 0x80);
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  Bytes bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

void PutU16(Bytes& out, unsigned value) {
  out.push_back(std::uint8_t(value & 0xFF));
  out.push_back(std::uint8_t(value >> 8));
}
void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// A logical screen of width x height holding one image of a single pixel.
Bytes GifScreen(std::int32_t width, std::int32_t height) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  PutU16(out, static_cast<unsigned>(width));
  PutU16(out, static_cast<unsigned>(height));
  out.insert(out.end(), {0x80, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60});  // two global colours
  out.push_back(',');
  PutU16(out, 0), PutU16(out, 0), PutU16(out, 1), PutU16(out, 1);
  out.push_back(0);
  // LZW, minimum code size 2: clear (4), index 0, end (5) in 3-bit codes.
  out.insert(out.end(), {2, 2, 0x44, 0x01, 0, ';'});
  return out;
}

// A Windows bitmap of one colour: 24 bits a pixel, or 8 with run lengths.
Bytes SolidBmp(std::int32_t width, std::int32_t height, bool runLengths) {
  Bytes pixels;
  if (runLengths) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t left = width; left > 0; left -= 255)
        pixels.insert(pixels.end(), {std::uint8_t(std::min(left, 255)), 0});
      pixels.insert(pixels.end(), {0, 0});  // end of the row
    }
    pixels.insert(pixels.end(), {0, 1});  // end of the picture
  } else {
    pixels.assign(std::size_t((width * 3 + 3) / 4 * 4) * std::size_t(height), 0x80);
  }
  const std::uint32_t palette = runLengths ? 4 : 0;
  const std::uint32_t offset = 14 + 40 + palette;
  Bytes out = {'B', 'M'};
  PutU32(out, offset + static_cast<std::uint32_t>(pixels.size()));
  PutU32(out, 0);
  PutU32(out, offset);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, runLengths ? 8 : 24);
  PutU32(out, runLengths ? 1 : 0);  // BI_RLE8
  PutU32(out, static_cast<std::uint32_t>(pixels.size()));
  PutU32(out, 2835), PutU32(out, 2835);
  PutU32(out, runLengths ? 1 : 0), PutU32(out, 0);
  if (runLengths) PutU32(out, 0x00406080);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

enum class WebpKind { Lossy, Lossless, LossyWithAlpha };

Bytes SolidWebp(std::int32_t width, std::int32_t height, WebpKind kind) {
  const int channels = kind == WebpKind::LossyWithAlpha ? 4 : 3;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * channels, 0x80);
  for (std::size_t i = 3; kind == WebpKind::LossyWithAlpha && i < pixels.size(); i += 4) pixels[i] = 0x40;
  std::uint8_t* out = nullptr;
  const int stride = width * channels;
  const std::size_t size = kind == WebpKind::Lossy ? WebPEncodeRGB(pixels.data(), width, height, stride, 75, &out)
                           : kind == WebpKind::Lossless
                               ? WebPEncodeLosslessRGB(pixels.data(), width, height, stride, &out)
                               : WebPEncodeRGBA(pixels.data(), width, height, stride, 75, &out);
  Bytes bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// ---- Where a reader draws the line ----

using Decode = std::function<void(const Bytes&, const PictureLimits&)>;

PictureLimits WithBudget(std::int64_t bytes) {
  PictureLimits limits;
  limits.MaxBytes = bytes;
  return limits;
}

// The reader's answer to `file` under a budget: empty when it read it, else its message.
std::string Refusal(const Decode& decode, const Bytes& file, std::int64_t budget) {
  try {
    decode(file, WithBudget(budget));
    return {};
  } catch (const PictureError& error) {
    return error.what();
  }
}

bool IsBudgetRefusal(const std::string& message) { return message.find("byte budget") != std::string::npos; }

// The smallest budget under which the reader reads `file`: its estimate of what the decode needs.
// 0 when it reads the file under any budget (no guard); -1 when it refuses it for another reason.
std::int64_t Threshold(const Decode& decode, const Bytes& file) {
  if (!Refusal(decode, file, MaxPictureBytes).empty()) return -1;
  if (Refusal(decode, file, 1).empty()) return 0;
  std::int64_t refused = 1, read = MaxPictureBytes;
  while (read - refused > 1) {
    const std::int64_t middle = refused + (read - refused) / 2;
    const std::string message = Refusal(decode, file, middle);
    if (message.empty()) {
      read = middle;
    } else {
      if (!IsBudgetRefusal(message)) return -1;
      refused = middle;
    }
  }
  return read;
}

// Where a file's header ends and its pixel data begins, as far as the reader needs to know the
// size: a file cut there holds no pixel at all.
using HeaderEnd = std::function<std::size_t(const Bytes&)>;
// The file with no pixel data after `headerEnd`: cut there, unless a case blanks it otherwise.
using Blank = std::function<Bytes(const Bytes&, std::size_t headerEnd)>;

std::size_t After(const Bytes& file, std::initializer_list<std::uint8_t> mark, std::size_t extra) {
  const auto at = std::search(file.begin(), file.end(), mark.begin(), mark.end());
  EXPECT_NE(at, file.end());
  return std::min(file.size(), std::size_t(at - file.begin()) + extra);
}

struct BudgetCase {
  const char* what;
  std::function<Bytes(std::int32_t width, std::int32_t height)> make;
  Decode decode;
  // What the decode allocates at least for each pixel, whatever the estimate: the bitmap it
  // delivers and any whole-picture buffer the reader needs beside it.
  double bytesPerPixelAtLeast;
  HeaderEnd headerEnd;        // null where the reader needs the whole file before it knows the size
  bool largeCase;             // a complete picture straddling a small stage's budget is made cheaply
  std::int32_t multiple = 1;  // sides a multiple of this (a JPEG's blocks)
  Blank blank = {};
};

// The decode of the format's row, as the show decodes a file of that format.
Decode As(PictureFormat format) {
  return [format](const Bytes& file, const PictureLimits& limits) {
    RowOf(format).Decode(file, {kBackground, {}, limits});
  };
}

std::vector<BudgetCase> Cases() {
  const auto jpeg = [](JpegKind kind) {
    return [kind](std::int32_t w, std::int32_t h) { return SolidJpeg(w, h, kind); };
  };
  const HeaderEnd jpegHeader = [](const Bytes& f) { return After(f, {0xFF, 0xDA}, 2); };
  // A JPEG is read through to its end marker before it is decoded: its pixel data is replaced
  // by zeros rather than cut.
  const Blank jpegData = [](const Bytes& f, std::size_t from) {
    Bytes blank(f.begin(), f.begin() + static_cast<long>(from) + 12);
    blank.resize(f.size() - 2, 0);
    blank.insert(blank.end(), {0xFF, 0xD9});
    return blank;
  };
  const Decode png = As(PictureFormat::Png), webp = As(PictureFormat::Webp), jpegDecode = As(PictureFormat::Jpeg);
  const HeaderEnd webpHeader = [](const Bytes& f) { return std::min<std::size_t>(f.size(), 40); };
  return {
      {"JPEG", jpeg(JpegKind::Baseline), jpegDecode, 3, jpegHeader, true, 16, jpegData},
      {"JPEG turned by its Exif data",
       [](std::int32_t w, std::int32_t h) { return test::WithExifOrientation(SolidJpeg(w, h, JpegKind::Baseline), 6); },
       jpegDecode, 3 + 3, jpegHeader, true, 16, jpegData},
      // The coefficients of a progressive picture are added per case below.
      {"progressive JPEG", jpeg(JpegKind::Progressive), jpegDecode, 3, jpegHeader, true, 16, jpegData},
      {"progressive JPEG, arithmetic coding", jpeg(JpegKind::ProgressiveArithmetic), jpegDecode, 3, jpegHeader, false,
       16, jpegData},
      {"PNG", [](std::int32_t w, std::int32_t h) { return SolidPng(w, h, false); }, png, 3,
       [](const Bytes& f) {
         return After(f, {'I', 'D', 'A', 'T'}, 4);
       },
       true},
      // Its rows are blended one at a time into the picture: no whole 32-bit copy.
      {"PNG with transparency", [](std::int32_t w, std::int32_t h) { return SolidPng(w, h, true); }, png, 3,
       [](const Bytes& f) {
         return After(f, {'I', 'D', 'A', 'T'}, 4);
       },
       true},
      {"GIF screen", GifScreen, As(PictureFormat::Gif), 3, [](const Bytes& f) { return f.size() - 5; }, true},
      {"BMP", [](std::int32_t w, std::int32_t h) { return SolidBmp(w, h, false); }, As(PictureFormat::Bmp), 3,
       [](const Bytes&) { return 54; }, false},
      {"BMP with run lengths", [](std::int32_t w, std::int32_t h) { return SolidBmp(w, h, true); },
       As(PictureFormat::Bmp), 3 + 1, [](const Bytes&) { return 58; }, true},
      {"WebP", [](std::int32_t w, std::int32_t h) { return SolidWebp(w, h, WebpKind::Lossy); }, webp, 3, webpHeader,
       false},
      // Decoded whole into 32-bit pixels, with libwebp's own 32-bit rows beside them, then converted.
      {"WebP lossless", [](std::int32_t w, std::int32_t h) { return SolidWebp(w, h, WebpKind::Lossless); }, webp, 3 + 4,
       webpHeader, false},
      {"WebP with transparency",
       [](std::int32_t w, std::int32_t h) { return SolidWebp(w, h, WebpKind::LossyWithAlpha); }, webp, 3 + 4,
       webpHeader, false},
  };
}

// Each reader refuses a picture beyond its budget with a budget message, reads it within, and
// counts at least what the decode allocates; where the header tells the size, a file cut right
// after it is refused the same way, before any pixel is read.
TEST(PictureBudget, EachReaderDrawsItsLineWhereItsDecodeNeedsTheMemory) {
  for (const BudgetCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::int32_t width = 64, height = 48;
    const Bytes file = c.make(width, height);
    const std::int64_t threshold = Threshold(c.decode, file);
    ASSERT_GT(threshold, 0) << (threshold == 0 ? "read under any budget" : "refused for another reason");
    double atLeast = c.bytesPerPixelAtLeast * width * height;
    if (const auto frame = ReadJpegFrameHeader(file)) atLeast += double(JpegCoefficientBytes(*frame));
    EXPECT_GE(double(threshold), atLeast) << "the estimate leaves out part of what the decode allocates";
    const std::string refusal = Refusal(c.decode, file, threshold - 1);
    EXPECT_TRUE(IsBudgetRefusal(refusal)) << refusal;
    EXPECT_NE(refusal.find(std::to_string(threshold - 1) + "-byte budget"), std::string::npos) << refusal;
    if (c.headerEnd) {
      const std::size_t end = c.headerEnd(file);
      const Bytes header = c.blank ? c.blank(file, end) : Bytes(file.begin(), file.begin() + static_cast<long>(end));
      const std::string cut = Refusal(c.decode, header, threshold - 1);
      EXPECT_TRUE(IsBudgetRefusal(cut)) << "the header alone: " << cut;
    }
  }
}

// The estimate grows with the picture: four times the pixels, at least four times the bytes
// beyond what does not depend on the picture's height (rows of buffers), so no large picture
// slips under a budget a small one meets.
TEST(PictureBudget, TheEstimateGrowsWithThePicture) {
  for (const BudgetCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::int64_t small = Threshold(c.decode, c.make(64, 48));
    const std::int64_t tall = Threshold(c.decode, c.make(64, 96));
    const std::int64_t large = Threshold(c.decode, c.make(128, 96));
    ASSERT_GT(small, 0);
    EXPECT_GE(large - small, 3 * std::int64_t(c.bytesPerPixelAtLeast * 64 * 48));
    EXPECT_GT(tall, small);
  }
}

// Complete pictures of a few kilobytes, just under and just over the budget of a small stage
// (a preview's): the first is read, the second refused from its header. Their sizes come from
// the reader's own estimate, measured on small pictures of the same kind.
TEST(PictureBudget, CompletePicturesJustUnderAndJustOverASmallStagesBudget) {
  const PictureLimits stage = PictureLimitsForStage(152, 112);
  for (const BudgetCase& c : Cases()) {
    if (!c.largeCase) continue;
    SCOPED_TRACE(c.what);
    const std::int32_t width = 4096;
    // The bytes each row of this width costs, from two heights: what does not grow with the
    // height (row buffers) drops out.
    const std::int32_t h1 = 32, h2 = 64;
    const std::int64_t t1 = Threshold(c.decode, c.make(width, h1)), t2 = Threshold(c.decode, c.make(width, h2));
    ASSERT_GT(t1, 0);
    ASSERT_GT(t2, t1);
    const double perRow = double(t2 - t1) / (h2 - h1);
    const double fixed = double(t1) - perRow * h1;
    const auto rowsFor = [&](double share, bool up) {
      const double rows = (share * double(stage.MaxBytes) - fixed) / perRow;
      const std::int32_t whole = static_cast<std::int32_t>(rows);
      return (whole + (up ? c.multiple : 0)) / c.multiple * c.multiple;
    };
    const std::int32_t under = rowsFor(0.99, false), over = rowsFor(1.01, true);
    ASSERT_LT(under, over);
    const Bytes fits = c.make(width, under);
    EXPECT_LT(fits.size(), 1u << 20) << "a small file";
    EXPECT_EQ(Refusal(c.decode, fits, stage.MaxBytes), "") << width << "x" << under;
    const Bytes beyond = c.make(width, over);
    const std::string refusal = Refusal(c.decode, beyond, stage.MaxBytes);
    EXPECT_TRUE(IsBudgetRefusal(refusal)) << width << "x" << over << ": " << refusal;
  }
}

// HEIF: libheif reads the whole file before it tells the size, so the fixture is a whole small
// picture; its budget covers at least libheif's interleaved result and our bitmap.
TEST(PictureBudget, HeifCountsAtLeastLibheifsResultAndOurs) {
  const Bytes file = test::FileBytes(test::PictureFixture("heic-quadrants.heic"));
  const Decode heif = As(PictureFormat::Heif);
  const Bitmap picture = DecodeHeifPicture(file, kBackground);
  const std::int64_t threshold = Threshold(heif, file);
  ASSERT_GT(threshold, 0);
  EXPECT_GE(threshold, std::int64_t(picture.width()) * picture.height() * (3 + 3));
  EXPECT_TRUE(IsBudgetRefusal(Refusal(heif, file, threshold - 1)));
}

}  // namespace
}  // namespace tavrel
#endif
