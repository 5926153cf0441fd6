// Hostile picture files of every format, each read for a stage in a process of its own: the
// process's peak resident memory, as the kernel counts it, stays within the stage's budget above
// what the same process needs for a picture of a few pixels. The files are small and claim or
// build large pictures: a grid canvas or a coded picture larger than its declared size (HEIF),
// compressed text chunks that inflate to hundreds of megabytes (PNG), a lossless picture whose
// decoder needs more than twice its pixels (WebP), a logical screen of 11000 x 11000 (GIF) and
// headers claiming what the data does not hold (JPEG, BMP).
#ifndef _WIN32
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "picture/PictureDecoders.h"
#include "support/PictureTestSupport.h"
#include "support/SpawnedProgram.h"

namespace tavrel {
namespace {

using test::PictureFixture;

struct PeakCase {
  std::string name;
  std::string file;  // a fixture, or made by the test in its folder
  std::int32_t stageWidth, stageHeight;
  bool shows;
};
void PrintTo(const PeakCase& c, std::ostream* os) { *os << c.name; }

struct Reading {
  int exitCode = -1;
  long peakKb = 0;  // the reading process's own peak, VmHWM
  std::string said;
};

Reading ReadInOwnProcess(const std::string& file, std::int32_t width, std::int32_t height, const std::string& out) {
  const test::SpawnedRun run =
      test::RunSpawned(std::string(TAVREL_BIN_DIR) + "/tavrel-picture-peak",
                       {file, std::to_string(width), std::to_string(height)}, out, "/dev/null");
  Reading reading;
  reading.exitCode = run.exitCode;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("peak-kb ", 0) == 0) {
      reading.peakKb = std::atol(line.c_str() + 8);
    } else {
      reading.said += line;
    }
  }
  return reading;
}

// The files the test makes: written once for the whole table.
class PeakMemory : public testing::TestWithParam<PeakCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder();
    // 16 x 16 pixels behind 100 zTXt chunks of 7.9 MB of text each (8 KB compressed; just below
    // libpng's own 8 MB limit for one chunk).
    std::vector<test::PngChunk> texts;
    const std::vector<std::uint8_t> text(7'900'000, 'a');
    std::vector<std::uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<std::uint8_t> packed = test::Deflate(text);
    data.insert(data.end(), packed.begin(), packed.end());
    for (int i = 0; i < 100; ++i) texts.push_back({"zTXt", data});
    test::WriteFileBytes(folder_->path("text-chunks.png"), test::EncodeSolidPng(16, 16, MakeColour(9, 99, 199), texts));
    // A lossless WebP of 4700 x 4700 pixels of one colour: a few hundred bytes.
    const std::int32_t side = 4700;
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 3, 77);
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessBGR(pixels.data(), side, side, side * 3, &encoded);
    test::WriteFileBytes(folder_->path("lossless.webp"), std::vector<std::uint8_t>(encoded, encoded + size));
    WebPFree(encoded);
    // A GIF whose logical screen is 11000 x 11000, with one pixel of picture.
    test::WriteFileBytes(folder_->path("screen.gif"),
                         {'G', 'I',  'F', '8', '9', 'a', 0xF8, 0x2A, 0xF8, 0x2A, 0x80, 0, 0, 0,    0,    0, 255, 255,
                          255, 0x2C, 0,   0,   0,   0,   1,    0,    1,    0,    0,    2, 2, 0x44, 0x01, 0, 0x3B});
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string File(const std::string& name) {
    return name.find('/') == std::string::npos ? folder_->path(name) : name;
  }
  static test::TempFolder* folder_;
};
test::TempFolder* PeakMemory::folder_ = nullptr;

TEST_P(PeakMemory, StaysWithinTheStagesBudget) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer keeps freed memory aside on purpose: peak memory says nothing here";
#endif
  const PeakCase& c = GetParam();
  const std::string out = folder_->path(c.name + ".out");
  const Reading own = ReadInOwnProcess(PictureFixture("png-rgb.png"), c.stageWidth, c.stageHeight, out);
  ASSERT_EQ(own.exitCode, 0);
  ASSERT_GT(own.peakKb, 0);
  const Reading run = ReadInOwnProcess(File(c.file), c.stageWidth, c.stageHeight, out);
  const std::string& answer = run.said;
  EXPECT_EQ(run.exitCode, c.shows ? 0 : 2) << answer;
  const long budgetKb = static_cast<long>(PictureLimitsForStage(c.stageWidth, c.stageHeight).MaxBytes / 1024);
  EXPECT_LE(run.peakKb, own.peakKb + budgetKb) << c.name << ": " << run.peakKb << " KiB at its peak, " << own.peakKb
                                               << " KiB for a tiny picture, budget " << budgetKb << " KiB";
  std::cout << "  " << c.name << " on " << c.stageWidth << "x" << c.stageHeight << ": peak " << run.peakKb / 1024
            << " MiB (a tiny picture " << own.peakKb / 1024 << " MiB, budget " << budgetKb / 1024 << " MiB): " << answer
            << "\n";
}

const std::string kFix = std::string(TAVREL_FIXTURES) + "/pictures/";

INSTANTIATE_TEST_SUITE_P(
    Hostile, PeakMemory,
    testing::Values(PeakCase{"heif_grid_canvas", kFix + "heic-grid-canvas-lie.heic", 1920, 1080, false},
                    PeakCase{"heif_coded_size", kFix + "heic-coded-size-lie.heic", 1920, 1080, false},
                    PeakCase{"heif_coded_size_preview", kFix + "heic-coded-size-lie.heic", 152, 112, false},
                    PeakCase{"heif_48mp_1080p", kFix + "heic-phone-48mp.heic", 1920, 1080, true},
                    PeakCase{"heif_48mp_preview", kFix + "heic-phone-48mp.heic", 517, 392, true},
                    PeakCase{"png_text_chunks", "text-chunks.png", 152, 112, true},
                    PeakCase{"webp_lossless", "lossless.webp", 1920, 1080, false},
                    PeakCase{"webp_lossless_4k", "lossless.webp", 3840, 2160, true},
                    PeakCase{"gif_screen", "screen.gif", 1920, 1080, false},
                    PeakCase{"jpeg_coefficients", kFix + "jpeg-progressive-huge-header.jpg", 1920, 1080, false},
                    PeakCase{"bmp_large_header", kFix + "bmp-large-header.bmp", 1920, 1080, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavrel
#endif
