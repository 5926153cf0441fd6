// tavrel-frame, run as a program: one frame written as a BMP, or one line of error and exit 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ComposerFixture.h"
#include "picture/PictureDecoders.h"
#include "writers/BmpWriter.h"
#include "writers/PngWriter.h"
#include "platform/system/Random.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// Every test of this program uses the same folder name, made from the process id alone; TearDown
// removes it whole, so each test starts with only the files SetUp writes.
class FrameTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel-frame-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // start.bmp and picture.bmp share one size, 80 x 60; small.bmp differs in width to provoke the
    // size check, and broken.bmp begins with "BM" but holds no picture.
    WriteBmpFile(Path("start.bmp"), Bitmap(80, 60, StartColour));
    WriteBmpFile(Path("picture.bmp"), CoordinateColourPicture(80, 60));
    WriteBmpFile(Path("small.bmp"), Bitmap(40, 60, 0));
    std::ofstream(Path("broken.bmp")) << "BM not really";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Runs the tool with `args`; returns the exit code and keeps standard error.
  int Run(const std::string& args) {
    // `args` reaches the shell as written and is split into words there; standard error goes to
    // err.txt and standard output to outtext.txt inside the test folder.
    const std::string command =
        std::string(TAVREL_BIN_DIR) + "/tavrel-frame " + args + " 2>" + Path("err.txt") + " >" + Path("outtext.txt");
    const int status = std::system(command.c_str());
    std::ifstream in(Path("err.txt"));
    std::stringstream s;
    s << in.rdbuf();
    err = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Builds the three path options, so a case can swap either input while the output stays out.bmp.
  std::string Files(const std::string& start = "start.bmp", const std::string& picture = "picture.bmp") {
    return " --start " + Path(start) + " --picture " + Path(picture) + " --out " + Path("out.bmp");
  }

  fs::path dir;
  std::string err;
};

TEST_F(FrameTool, WritesTheFrameTheComposerMakes) {
  // For each style the tool's BMP is compared with a FrameStage of the same size, style, progress
  // 37 and step 6; the seed is set to the tool's 99 just before Compose, so both draw the same
  // random numbers.
  for (const char* style : {"3", "56", "125"}) {
    ASSERT_EQ(Run(std::string("--style ") + style + " --progress 37 --step 6 --seed 99" + Files()), 0) << err;
    FrameStage f(80, 60, std::uint8_t(std::stoi(style)), 37, 6);
    SetRandomSeed(99);
    EXPECT_TRUE(SamePixels(DecodeBmpPicture(ReadPictureFile(Path("out.bmp"))), f.Compose())) << "style " << style;
  }
}

TEST_F(FrameTool, StylesAboveTheLastWriteTheStartImage) {
  ASSERT_EQ(Run("--style 200 --progress 50" + Files()), 0) << err;
  EXPECT_TRUE(SamePixels(DecodeBmpPicture(ReadPictureFile(Path("out.bmp"))), Bitmap(80, 60, StartColour)));
}

// The usage promises any picture format the saver reads: a PNG start image is the frame of a
// style that keeps the start image.
TEST_F(FrameTool, TakesPicturesInAnyFormatTheSaverReads) {
  WritePngFile(Path("start.png"), Bitmap(80, 60, StartColour));
  ASSERT_EQ(Run("--style 200 --progress 50" + Files("start.png")), 0) << err;
  EXPECT_TRUE(SamePixels(DecodeBmpPicture(ReadPictureFile(Path("out.bmp"))), Bitmap(80, 60, StartColour)));
}

TEST_F(FrameTool, HelpPrintsTheUsage) {
  // The usage goes to standard output, so its first line is read from outtext.txt rather than from
  // err.
  EXPECT_EQ(Run("--help"), 0);
  std::ifstream in(Path("outtext.txt"));
  std::string first;
  std::getline(in, first);
  EXPECT_NE(first.find("usage: tavrel-frame --style S --progress P"), std::string::npos);
}

TEST_F(FrameTool, RefusesBadInputWithOneLineNamingTheProblemAndWritesNothing) {
  struct Case {
    std::string args;
    std::string says;
  };
  // Each case breaks one thing: progress above 100, styles 256 and -1 beyond what a byte holds, a
  // step too large, a seed one more than the largest 32-bit unsigned value, a style that is no
  // number, inputs of different sizes, a missing or broken file, a missing --style, and an unknown
  // option.
  const Case cases[] = {
      {"--style 3 --progress 101" + Files(), "--progress"},
      {"--style 256 --progress 5" + Files(), "--style"},
      {"--style -1 --progress 5" + Files(), "--style"},
      {"--style 3 --progress 5 --step 70000" + Files(), "--step"},
      {"--style 3 --progress 5 --seed 4294967296" + Files(), "--seed"},
      {"--style x --progress 5" + Files(), "--style"},
      {"--style 3 --progress 5" + Files("start.bmp", "small.bmp"), "differ in size"},
      {"--style 3 --progress 5" + Files("missing.bmp"), "missing.bmp"},
      {"--style 3 --progress 5" + Files("start.bmp", "broken.bmp"), "broken.bmp"},
      {"--progress 5" + Files(), "--style"},
      {"--style 3 --progress 5 --frobnicate 1" + Files(), "--frobnicate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.args << " said: " << err;
    // Exactly one newline in standard error proves the problem is told in one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // No case may leave out.bmp behind, even though the checks on the arguments pass for some of
    // them.
    EXPECT_FALSE(fs::exists(Path("out.bmp"))) << c.args;
  }
}

}  // namespace
}  // namespace tavrel::test
