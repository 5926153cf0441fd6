// Runs the real program, copied under other names into a fresh folder, as a user would.
// POSIX systems only: the Windows program is a GUI program without standard output, and the
// end-to-end tests of tests/windows/e2e run it under Wine instead.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/system/SingleInstanceLock.h"
#include "support/SpawnedProgram.h"
#include "support/TestFolder.h"
#include "startup/Startup.h"

namespace tavrel {
namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments`, its standard output and error captured in files.
ProgramRun RunProgram(const test::TestFolder& folder, const std::string& program,
                      const std::vector<std::string>& arguments) {
  const std::string out = folder / "out.txt", err = folder / "err.txt";
  ProgramRun run;
  // The run starts in another folder: the program must find its settings beside itself.
  run.exitCode = test::RunSpawned(program, arguments, out, err).exitCode;
  run.out = test::ReadWholeFile(out);
  run.err = test::ReadWholeFile(err);
  return run;
}

class Program : public ::testing::Test {
 protected:
  // The test program depends on the saver in the build, so a missing one is a fault of the build.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(built_)) << "the program is not built: " << built_; }
  std::string CopyAs(const std::string& name) {
    const std::string copy = folder_ / name;
    std::filesystem::copy_file(built_, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    return copy;
  }

  const std::string built_ = std::string(TAVREL_BIN_DIR) + "/tavrel";
  test::TestFolder folder_;
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  test::ScopedEnv config_{test::kUserConfigVariable, folder_ / "config"};
};

TEST_F(Program, PrintSettingsReadsTheFileNamedAfterTheProgramBesideIt) {
  struct Case {
    const char* name;
    const char* settings;
  };
  const Case cases[] = {{"tavrel", "tavrel.002"}, {"My Saver", "My Saver.002"}, {"x.scr", "x.002"}};
  for (const Case& c : cases) {
    folder_.Write(c.settings, std::string("[Set]\r\nScrName=") + c.name + " \xE9\r\n");
    const ProgramRun run = RunProgram(folder_, CopyAs(c.name), {"--print-settings"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("\"ExeFolder\": \"" + folder_.Path() + "\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"SettingsFileName\": \"" + folder_ / c.settings + "\""), std::string::npos);
    EXPECT_NE(run.out.find("\"ScrName\": \"" + std::string(c.name) + " \xC3\xA9\""), std::string::npos) << run.out;
    std::filesystem::remove(folder_ / c.name);
  }
}

TEST_F(Program, SecondCopyEndsAtOnceWithoutAWord) {
  // A display is named (none answers there): the second copy ends before it would look. A
  // Wayland display is named too, since an X display alone is tried before the lock and one
  // that does not answer is refused with a word.
  test::ScopedEnv display("DISPLAY", ":987");
  test::ScopedEnv wayland("WAYLAND_DISPLAY", "tavrel-test-no-compositor");
  const std::string program = CopyAs("tavrel");
  SingleInstanceLock running(kInstanceLockName, folder_.Path());
  ASSERT_EQ(running.Acquire(), SingleInstanceLock::Outcome::Acquired);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "1"}, {"/a", "1"}, {}}) {
    const ProgramRun run = RunProgram(folder_, program, arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
  // --print-settings takes no lock.
  EXPECT_EQ(RunProgram(folder_, program, {"--print-settings"}).out.front(), '{');
}

// ~/.cache a link to a folder of the user's own elsewhere (a cache on another disk), and no
// runtime folder: the lock still keeps a second show from starting.
TEST_F(Program, SecondCopyEndsAtOnceWithTheCacheFolderALink) {
  test::ScopedEnv display("DISPLAY", ":987");
  test::ScopedEnv wayland("WAYLAND_DISPLAY", "tavrel-test-no-compositor");
  const std::string real = folder_.MakeFolder("disk/cache");
  std::filesystem::permissions(real, std::filesystem::perms::owner_all);
  folder_.MakeFolder("home");
  std::filesystem::create_directory_symlink(real, folder_ / "home/.cache");
  test::ScopedEnv home("HOME", folder_ / "home");
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  test::ScopedEnv cache("XDG_CACHE_HOME", "");
  SingleInstanceLock running(kInstanceLockName);
  ASSERT_EQ(running.Acquire(), SingleInstanceLock::Outcome::Acquired) << running.Problem();
  const ProgramRun run = RunProgram(folder_, CopyAs("tavrel"), {"/s"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(Program, PasswordChangeEndsQuietly) {
  const ProgramRun run = RunProgram(folder_, CopyAs("tavrel"), {"/a", "1234"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(Program, HelpAndVersionPrintAndEndWithoutAWindow) {
  test::ScopedEnv display("DISPLAY", "");
  const std::string program = CopyAs("My Saver");
  const ProgramRun help = RunProgram(folder_, program, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: My Saver ", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const ProgramRun version = RunProgram(folder_, program, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("tavrel ") + TAVREL_VERSION_FOR_TESTS + "\n");
}

TEST_F(Program, WithoutAScreenItSaysWhyInOneLineAndLeavesTheLockFree) {
  struct Case {
    const char* display;
    const char* driver;
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {"", "", {"/s"}, "neither DISPLAY nor WAYLAND_DISPLAY"},
      {"", "", {"/c"}, "neither DISPLAY nor WAYLAND_DISPLAY"},
      {"", "", {}, "neither DISPLAY nor WAYLAND_DISPLAY"},
      {"", "", {"/p", "12"}, "neither DISPLAY nor WAYLAND_DISPLAY"},
      {"", "", {"--window-id", "0x20"}, "neither DISPLAY nor WAYLAND_DISPLAY"},
      {":987", "offscreen", {"/s"}, "SDL_VIDEODRIVER=offscreen"},
      {":987", "dummy", {"/p", "0x10"}, "SDL_VIDEODRIVER=dummy"},
      // A display that does not answer is named, not blamed on a driver SDL falls back to.
      {":987", "", {"/s"}, "DISPLAY=:987 cannot be reached"},
      {":987", "", {"/p", "0x10"}, "DISPLAY=:987 cannot be reached"},
  };
  const std::string program = CopyAs("tavrel");
  test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
  for (const Case& c : cases) {
    test::ScopedEnv display("DISPLAY", c.display);
    test::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    const ProgramRun run = RunProgram(folder_, program, c.arguments);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_NE(run.exitCode, 0) << shown;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << shown << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    SingleInstanceLock next(kInstanceLockName, folder_.Path());
    EXPECT_EQ(next.Acquire(), SingleInstanceLock::Outcome::Acquired) << shown;
  }
}

}  // namespace
}  // namespace tavrel
#endif
