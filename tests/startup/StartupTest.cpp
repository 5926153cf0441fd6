#include "startup/Startup.h"

#include <gtest/gtest.h>

#include "platform/system/SingleInstanceLock.h"
#include "support/SaverFixture.h"
#include "startup/CommandLine.h"
#include "startup/ScreenHost.h"
#include "startup/StartupState.h"

namespace tavrel {
namespace {

// Records which window start-up opened, and what the settings held at that moment.
struct Record {
  std::vector<std::string> calls;
  std::int32_t imageIntervalSeen = -1;
  std::vector<std::int32_t> broughtToFront;
};

class RecordingHost : public ScreenHost {
 public:
  RecordingHost(Record& record, bool provides) : record_(record), provides_(provides) {}
  bool RunSettingsDialog() override { return Note("dialog"); }
  bool RunFullscreenShow() override { return Note("show"); }
  bool RunPreview(std::int32_t hostWindow) override { return Note("preview " + std::to_string(hostWindow)); }
  std::int32_t ForegroundWindow() override { return provides_ ? 77 : 0; }
  bool SetForegroundWindow(std::int32_t window) override {
    if (provides_) record_.broughtToFront.push_back(window);
    return provides_;
  }

 private:
  bool Note(const std::string& call) {
    if (!provides_) return false;
    record_.calls.push_back(call);
    record_.imageIntervalSeen = Settings().ImageInterval;
    return true;
  }
  Record& record_;
  bool provides_;
};

class Startup_ : public test::SaverFixture {
 protected:
  Startup_() : runtime_("XDG_RUNTIME_DIR", folder_.Path()) {
    ClearScreenHosts();
    ReleaseInstanceLock();
    Startup() = StartupState();
    folder_.Write("tavrel.002", "[Set]\nImageInterval=9\n");
    SetProgramPath(folder_ / "tavrel");
  }
  ~Startup_() override {
    ClearScreenHosts();
    ReleaseInstanceLock();
    Startup() = StartupState();
    SetCommandLineArguments({});
  }
  void RegisterHosts() {
    // The first host provides nothing, so every call must reach the second.
    RegisterScreenHost([this] { return std::make_unique<RecordingHost>(record_, false); });
    RegisterScreenHost([this] { return std::make_unique<RecordingHost>(record_, true); });
  }

  test::ScopedEnv runtime_;
  Record record_;
};

TEST_F(Startup_, EachModeOpensItsWindowAfterTheSettingsAreLoaded) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{}, {"dialog"}},
      {{"/c"}, {"dialog"}},
      {{"/s"}, {"show"}},
      {{"-S"}, {"show"}},
      {{"/p", "4321"}, {"preview 4321"}},
      {{"/p", "abc"}, {"preview 0"}},  // a preview without a host window
      {{"/p"}, {"dialog"}},
      {{"/a", "1234"}, {}},  // the password change opens no window of ours
      {{"/a", "xyz"}, {}},
      {{"/a"}, {"dialog"}},
  };
  RegisterHosts();
  for (const Case& c : cases) {
    record_ = Record();
    ResetSaverData();
    EXPECT_EQ(RunSaver(c.arguments), 0);
    EXPECT_EQ(record_.calls, c.calls) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    // Every mode loads the settings first, the password change included.
    EXPECT_EQ(Settings().ImageInterval, 9);
    if (!c.calls.empty()) {
      EXPECT_EQ(record_.imageIntervalSeen, 9);
    }
  }
}

TEST_F(Startup_, ShowBringsTheWindowThatWasInFrontBack) {
  RegisterHosts();
  RunSaver({"/s"});
  EXPECT_EQ(Startup().PreviousForegroundWindow, 77);
  EXPECT_EQ(record_.broughtToFront, std::vector<std::int32_t>{77});
  record_ = Record();
  RunSaver({"/c"});
  EXPECT_TRUE(record_.broughtToFront.empty());
}

TEST_F(Startup_, AnotherCopyHoldingTheLockEndsThisOneAtOnce) {
  RegisterHosts();
  SingleInstanceLock other(kInstanceLockName, folder_.Path());
  ASSERT_EQ(other.Acquire(), SingleInstanceLock::Outcome::Acquired);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/s"}, {"/c"}, {}, {"/p", "5"}, {"/a", "5"}}) {
    EXPECT_EQ(RunSaver(arguments), 0);
    EXPECT_TRUE(record_.calls.empty());
    EXPECT_TRUE(Folders().ExeFolder.empty());  // nothing was loaded
  }
  other.Release();
  RunSaver({"/s"});
  EXPECT_EQ(record_.calls, std::vector<std::string>{"show"});
}

TEST_F(Startup_, WithoutAWindowBackendItSaysWhichWindowItWouldOpen) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {{{}, "settings dialog"},
                        {{"/s"}, "full-screen show"},
                        {{"/p", "12"}, "preview inside window 12"},
                        {{"/a", "12"}, ""}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSaver(c.arguments), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.message.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
  }
}

TEST_F(Startup_, PrintSettingsLoadsWithoutTheLockAndWithoutAWindow) {
  RegisterHosts();
  SingleInstanceLock other(kInstanceLockName, folder_.Path());
  ASSERT_EQ(other.Acquire(), SingleInstanceLock::Outcome::Acquired);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunSaver({"--print-settings"}), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(record_.calls.empty());
  EXPECT_EQ(printed.front(), '{');
  EXPECT_NE(printed.find("\"ImageInterval\": 9,"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\"SaverBaseName\": \"tavrel\""), std::string::npos);
}

TEST_F(Startup_, LoadingAsAnotherSaverTakesThatSaversFile) {
  folder_.Write("elsewhere/Beach.002", "[Set]\nImageInterval=21\n[Pictures]\nhttp://x.invalid/=1\n");
  LoadSaverDataFor(folder_ / "elsewhere/Beach");
  EXPECT_EQ(Folders().SaverBaseName, "Beach");
  EXPECT_EQ(Settings().ImageInterval, 21);
  EXPECT_EQ(Settings().PictureList, TextList{"http://x.invalid/"});
}

TEST(Startup, PasswordChangeHasNoSystemDialogHere) { EXPECT_EQ(ChangeSaverPassword(), -1); }

TEST(Startup, RunModesChooseTheirWindows) {
  EXPECT_EQ(MainWindowFor(1), MainWindow::SettingsDialog);
  EXPECT_EQ(MainWindowFor(2), MainWindow::SettingsDialog);
  EXPECT_EQ(MainWindowFor(3), MainWindow::FullscreenShow);
  EXPECT_EQ(MainWindowFor(4), MainWindow::Preview);
  EXPECT_EQ(MainWindowFor(5), MainWindow::None);
}

}  // namespace
}  // namespace tavrel
