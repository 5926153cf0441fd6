// Small real runs of each tavrel-render command, checking what they write.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ToolRunner.h"
#include "writers/BmpWriter.h"
#include "platform/graphics/Drawing.h"
#include "writers/PngWriter.h"

namespace tavrel::render_test {
namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kGreen = MakeColour(0, 255, 0);

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The number of images of a GIF file, through giflib; -1 when it cannot be read.
int GifImageCount(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return -1;
  const int count = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
  DGifCloseFile(gif, &error);
  return count;
}

class RenderRunsTest : public ToolTest {};

TEST_F(RenderRunsTest, TransitionWritesEveryStepFromTheStartPictureToTheIncomingOne) {
  // The start picture is smaller than the stage: it is centred on black, as the show places it.
  WriteBmpFile(Path("red.bmp"), Bitmap(16, 10, kRed));
  WritePngFile(Path("green.png"), Bitmap(32, 20, kGreen));
  const ToolResult r = Run({"transition", "--style", "42", "--start", "red.bmp", "--picture", "green.png", "--size",
                            "32x20", "--step", "25", "--out", "frames/"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> expected = {"000.png", "025.png", "050.png", "075.png", "100.png"};
  ASSERT_EQ(Files(folder_ / "frames"), expected);
  for (const std::string& name : expected) {
    const Bitmap frame = ReadPng(Path("frames/" + name));
    EXPECT_EQ(frame.width(), 32) << name;
    EXPECT_EQ(frame.height(), 20) << name;
  }
  const Bitmap first = ReadPng(Path("frames/000.png"));
  EXPECT_EQ(first.pixel(0, 0), 0u);  // black around the centred start picture
  EXPECT_EQ(first.pixel(31, 19), 0u);
  EXPECT_EQ(first.pixel(8, 5), kRed);
  EXPECT_EQ(first.pixel(23, 14), kRed);
  EXPECT_TRUE(AllPixels(ReadPng(Path("frames/100.png")), kGreen));
  const Bitmap middle = ReadPng(Path("frames/050.png"));
  EXPECT_FALSE(AllPixels(middle, kGreen));
  EXPECT_FALSE(AllPixels(middle, kRed));
}

TEST_F(RenderRunsTest, TransitionHasOneFramePerStepOfItsPacing) {
  WriteBmpFile(Path("red.bmp"), Bitmap(20, 10, kRed));
  WriteBmpFile(Path("green.bmp"), Bitmap(20, 10, kGreen));
  struct Case {
    std::string style, step;
    std::size_t frames;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"3", "0", 101, "100.png"},   // step 0 counts as 1
      {"3", "6", 18, "100.png"},    // 0, 6, ..., 96, then 100
      {"3", "1000", 2, "100.png"},  // above 100 counts as 100
      {"0", "4", 1, "100.png"},     // style 0 shows the picture at once
  };
  for (const Case& c : cases) {
    const std::string out = "style" + c.style + "-step" + c.step + "/";
    const ToolResult r = Run({"transition", "--style", c.style, "--step", c.step, "--start", "red.bmp", "--picture",
                              "green.bmp", "--size", "20x10", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> files = Files(folder_ / out);
    ASSERT_EQ(files.size(), c.frames) << out;
    EXPECT_EQ(files.back(), c.last) << out;
    EXPECT_TRUE(AllPixels(ReadPng(Path(out + c.last)), kGreen)) << out;
  }
  // A step that changes nothing on screen (a wipe at 1 percent of 20 pixels) repeats the frame before.
  EXPECT_TRUE(AllPixels(ReadPng(Path("style3-step0/001.png")), kRed));
}

TEST_F(RenderRunsTest, TransitionAsAnimatedGifHasOneImagePerStep) {
  WriteBmpFile(Path("red.bmp"), Bitmap(24, 16, kRed));
  WriteBmpFile(Path("green.bmp"), Bitmap(24, 16, kGreen));
  const ToolResult r = Run({"transition", "--style", "1", "--start", "red.bmp", "--picture", "green.bmp", "--size",
                            "24x16", "--step", "10", "--out", "t.gif"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(GifImageCount(Path("t.gif")), 11);  // 0, 10, ..., 100
  // The first image is the start picture; solid colours of the palette come out exact.
  EXPECT_TRUE(AllPixels(DecodeGifPicture(ReadPictureFile(Path("t.gif")), 0), kRed));
  EXPECT_FALSE(fs::exists(Path("t.gif.part")));
}

TEST_F(RenderRunsTest, ShowWritesEveryFrameThatReachedTheScreenNamedByItsTime) {
  // Fast transitions (10 steps of 1 ms), one second between pictures.
  fs::create_directories(Path("saver"));
  WriteBmpFile(Path("saver/a.bmp"), Bitmap(32, 20, kRed));
  WriteBmpFile(Path("saver/b.bmp"), Bitmap(32, 20, kGreen));
  std::ofstream(Path("saver/demo.002")) << "[Set]\nEffectSpeed2=1\nImageInterval=1\nRandomImage=0\n"
                                        << "[Pictures]\na.bmp=1\nb.bmp=1\n";
  const ToolResult r = Run({"show", "--settings", "saver/demo.002", "--size", "32x20", "--seconds", "2.5", "--out",
                            "out", "--gif", "show.gif"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The empty stage at 0; the first picture's ten steps from 100 ms on; each next picture one
  // second after the transition before it ended.
  std::vector<std::string> expected = {"0000000.png"};
  for (int start : {100, 1109, 2118}) {
    for (int step = 0; step < 10; ++step) {
      char name[16];
      std::snprintf(name, sizeof name, "%07d.png", start + step);
      expected.push_back(name);
    }
  }
  ASSERT_EQ(Files(folder_ / "out"), expected);
  for (const std::string& name : expected) {
    const Bitmap frame = ReadPng(Path("out/" + name));
    EXPECT_EQ(frame.width(), 32) << name;
    EXPECT_EQ(frame.height(), 20) << name;
  }
  EXPECT_TRUE(AllPixels(ReadPng(Path("out/0000000.png")), 0));
  EXPECT_TRUE(AllPixels(ReadPng(Path("out/0000109.png")), kRed));
  EXPECT_TRUE(AllPixels(ReadPng(Path("out/0001118.png")), kGreen));
  EXPECT_TRUE(AllPixels(ReadPng(Path("out/0002127.png")), kRed));
  // Frames closer together than GIF can show are merged: black, then each picture as it ends.
  EXPECT_EQ(GifImageCount(Path("show.gif")), 4);
}

// With RandomImage on, the driver reseeds from the clock at every picture; the tool's clock is
// its seed plus the show time, so the same command gives the same pictures and styles, and
// another seed another show.
TEST_F(RenderRunsTest, ShuffledShowIsTheSameForTheSameSeed) {
  fs::create_directories(Path("saver"));
  const Colour colours[] = {
      kRed, kGreen, MakeColour(0, 0, 255), MakeColour(255, 255, 0), MakeColour(0, 255, 255), MakeColour(255, 0, 255)};
  std::string pictures;
  for (int i = 0; i < 6; ++i) {
    const std::string name = std::string(1, char('a' + i)) + ".bmp";
    WriteBmpFile(Path("saver/" + name), Bitmap(32, 20, colours[i]));
    pictures += name + "=1\n";
  }
  std::ofstream(Path("saver/demo.002")) << "[Set]\nEffectSpeed2=1\nImageInterval=1\nRandomImage=1\n"
                                        << "[Pictures]\n"
                                        << pictures;
  const auto render = [&](const std::string& out, const std::string& seed) {
    const ToolResult r = Run(
        {"show", "--settings", "saver/demo.002", "--size", "32x20", "--seconds", "8", "--out", out, "--seed", seed});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> frames;
    for (const std::string& name : Files(folder_ / out)) frames.push_back(name + ":" + ReadText(folder_ / out / name));
    return frames;
  };
  const std::vector<std::string> first = render("one", "7");
  ASSERT_GT(first.size(), 40u);
  EXPECT_EQ(render("two", "7"), first);
  EXPECT_NE(render("three", "8"), first);
}

TEST_F(RenderRunsTest, StylesSheetIsTheSameEveryTime) {
  const ToolResult first = Run({"styles", "--out", "one.png", "--size", "24x16", "--columns", "8"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const ToolResult second = Run({"styles", "--out", "two.png", "--size", "24x16", "--columns", "8"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const Bitmap sheet = ReadPng(Path("one.png"));
  // 8 groups of three frames across, 16 rows of groups.
  EXPECT_GE(sheet.width(), 8 * 3 * 24);
  EXPECT_GE(sheet.height(), 16 * 16);
  EXPECT_EQ(ReadText(Path("one.png")), ReadText(Path("two.png")));
}

}  // namespace
}  // namespace tavrel::render_test
