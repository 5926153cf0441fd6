// tavrel-make, run as a program: a saver made from a folder tree of pictures, and one line and
// exit code 2 for each kind of bad argument.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestFolder.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Maker : public ::testing::Test {
 protected:
  // Runs `program` with `args` (already quoted for the shell), keeping what it printed.
  ToolRun RunIt(const std::string& program, const std::string& args) {
    const std::string command = program + " " + args + " >" + (folder_ / "out.txt") + " 2>" + (folder_ / "err.txt");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(folder_ / "out.txt"),
            ReadWholeFile(folder_ / "err.txt")};
  }
  ToolRun Make(const std::string& args) { return RunIt(std::string(TAVREL_BIN_DIR) + "/tavrel-make", args); }
  void Fixture(const std::string& name, const std::string& as) {
    fs::create_directories(fs::path(folder_ / as).parent_path());
    fs::copy_file(std::string(TAVREL_FIXTURES) + "/pictures/" + name, folder_ / as);
  }
  static std::string Q(const std::string& text) { return "'" + text + "'"; }

  TestFolder folder_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  ScopedEnv config_{kUserConfigVariable, folder_ / "config"};
};

TEST_F(Maker, MakesASaverOfEveryPictureItCanReadAndSaysWhyTheOthersAreLeftOut) {
  Fixture("jpeg-quadrants.jpg", "Pictures/a.jpg");
  Fixture("png-rgb.png", "Pictures/trips/b=c.png");
  Fixture("bmp-24bit.bmp", "Pictures/trips/deep/c.bmp");
  Fixture("webp-lossy.webp", "Pictures/d.webp");
  Fixture("jpeg-truncated.jpg", "Pictures/broken.jpg");
  Fixture("bmp-8bit.bmp", "single.bmp");
  folder_.Write("Pictures/notes.txt", "not a picture");
  folder_.Write("song.wav", "RIFF");

  const ToolRun run =
      Make("--name " + Q("My Trips") + " --out " + Q(folder_ / "out") + " --interval 7 --captions --music " +
           Q(folder_ / "song.wav") + " " + Q(folder_ / "Pictures") + " " + Q(folder_ / "single.bmp"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string pictures = folder_ / "Pictures";
  for (const char* shown : {"/a.jpg", "/trips/b=c.png", "/trips/deep/c.bmp", "/d.webp"}) {
    EXPECT_NE(run.out.find("shows    " + pictures + shown), std::string::npos) << shown << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("skipped  " + pictures + "/notes.txt  not a picture format"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("skipped  " + pictures + "/broken.jpg  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("5 of 7 files will show"), std::string::npos) << run.out;

  const std::string out = folder_ / "out";
  EXPECT_TRUE(fs::exists(out + "/libmpegdll.so"));
  EXPECT_TRUE(fs::exists(out + "/song.wav"));
  ASSERT_TRUE(fs::exists(out + "/My Trips"));
  EXPECT_NE(fs::status(out + "/My Trips").permissions() & fs::perms::owner_exec, fs::perms::none);

  // The saver made reads its own settings file and finds every picture listed there.
  const ToolRun settings = RunIt(Q(out + "/My Trips"), "--print-settings");
  ASSERT_EQ(settings.exitCode, 0) << settings.err;
  EXPECT_NE(settings.out.find("\"ImageInterval\": 7,"), std::string::npos) << settings.out;
  EXPECT_NE(settings.out.find("\"Position\": 3,"), std::string::npos);
  EXPECT_NE(settings.out.find("\"ScrName\": \"My Trips\""), std::string::npos);
  for (const std::string& listed : {pictures + "/a.jpg", pictures + "/trips/b=c.png", pictures + "/trips/deep/c.bmp",
                                    pictures + "/d.webp", folder_ / "single.bmp", out + "/song.wav"}) {
    EXPECT_NE(settings.out.find("\"" + listed + "\""), std::string::npos) << listed << "\n" << settings.out;
  }
  EXPECT_EQ(settings.out.find("broken.jpg"), std::string::npos);
  EXPECT_EQ(settings.out.find("notes.txt"), std::string::npos);
}

TEST_F(Maker, ABadArgumentEndsWithOneLineAndCode2) {
  Fixture("bmp-24bit.bmp", "p.bmp");
  const std::string out = " --out " + Q(folder_ / "out");
  const std::string picture = " " + Q(folder_ / "p.bmp");
  struct Case {
    std::string args;
    std::string said;
  };
  const Case cases[] = {
      {out + picture, "--name NAME is missing"},
      {"--name x" + picture, "--out DIR is missing"},
      {"--name x" + out, "no picture or folder given"},
      {"--name x" + out + " " + Q(folder_ / "missing"), "no such picture or folder"},
      {"--name x" + out + " --interval 0" + picture, "--interval takes whole seconds"},
      {"--name x" + out + " --interval soon" + picture, "--interval takes whole seconds"},
      {"--name a/b" + out + picture, "--name must be a plain file name"},
      {"--name x" + out + " --music " + Q(folder_ / "none.mp3") + picture, "no such music file"},
      {"--name x" + out + " --fast" + picture, "unknown option --fast"},
      {"--name x" + out + picture + " --music", "--music needs a value"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Make(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "out")) << c.args;
  }
}

TEST_F(Maker, NothingIsMadeWhenNoPictureWouldShow) {
  Fixture("jpeg-truncated.jpg", "only/broken.jpg");
  const ToolRun run = Make("--name x --out " + Q(folder_ / "out") + " " + Q(folder_ / "only"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("0 of 1 files will show"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("no picture"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

}  // namespace
}  // namespace tavrel::test
