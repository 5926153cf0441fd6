#include "startup/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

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
  std::function<void()> whileShowing;  // called from inside each show, when set
};

class RecordingHost : public ScreenHost {
 public:
  RecordingHost(Record& record, bool provides) : record_(record), provides_(provides) {}
  bool RunSettingsDialog() override { return Note("dialog"); }
  bool RunFullscreenShow(std::int32_t hostWindow) override {
    if (provides_ && record_.whileShowing) record_.whileShowing();
    return Note(hostWindow == 0 ? "show" : "show in " + std::to_string(hostWindow));
  }
  std::string Refusal(MainWindow window) override { return provides_ && refuses_ == window ? "no screen here" : ""; }
  std::int32_t RootWindow() override { return provides_ ? 256 : 0; }
  MainWindow refuses_ = MainWindow::None;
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

// A hosted show neither checks nor takes the lock, whether it is free, held by another copy or
// cannot be made at all, so the savers of every screen run beside each other and may end in any
// order; a plain start afterwards takes it as ever.
TEST_F(Startup_, HostedShowsNeitherCheckNorTakeTheLock) {
  using Outcome = SingleInstanceLock::Outcome;
  const std::vector<std::string> hosted[] = {{"--window-id", "77"}, {"-root"}, {}};
  test::TestFolder shared;
  enum class Lock { Free, Held, Unavailable };
  std::vector<Lock> locks = {Lock::Free, Lock::Held};
#ifndef _WIN32
  // No private folder: the lock file cannot be made (a Windows mutex needs no folder).
  ASSERT_EQ(chmod(shared.Path().c_str(), 01777), 0);
  locks.push_back(Lock::Unavailable);
#endif
  RegisterHosts();
  for (const Lock lock : locks) {
    SCOPED_TRACE(static_cast<int>(lock));
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", lock == Lock::Unavailable ? shared.Path() : folder_.Path());
    test::ScopedEnv cache("XDG_CACHE_HOME", shared.Path());
    SingleInstanceLock other(kInstanceLockName, folder_.Path());
    if (lock == Lock::Held) {
      ASSERT_EQ(other.Acquire(), Outcome::Acquired);
    }
    // While each hosted show runs, the lock is as it was before it.
    Outcome duringShow = Outcome::Unavailable;
    record_ = Record();
    record_.whileShowing = [&] {
      SingleInstanceLock probe(kInstanceLockName, folder_.Path());
      duringShow = probe.Acquire();
    };
    test::ScopedEnv window("XSCREENSAVER_WINDOW", "0x10");
    for (const std::vector<std::string>& arguments : hosted) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(RunSaver(arguments), 0);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(said.find("lock"), std::string::npos) << said;  // not even a word about the lock
      EXPECT_EQ(duringShow, lock == Lock::Held ? Outcome::HeldElsewhere : Outcome::Acquired);
    }
    EXPECT_EQ(record_.calls, (std::vector<std::string>{"show in 77", "show in 16", "show in 16"}));
    // A plain start afterwards takes the lock and holds it while it shows.
    other.Release();
    if (lock != Lock::Unavailable) {
      test::ScopedEnv noWindow("XSCREENSAVER_WINDOW", "");
      record_.calls.clear();
      EXPECT_EQ(RunSaver({"/s"}), 0);
      EXPECT_EQ(record_.calls, std::vector<std::string>{"show"});
      EXPECT_EQ(duringShow, Outcome::HeldElsewhere);
    }
    ReleaseInstanceLock();
  }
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
    // A saver that could not open its window tells whoever started it.
    EXPECT_EQ(RunSaver(c.arguments), c.message.empty() ? 0 : 1);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.message.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
  }
}

TEST_F(Startup_, ScreenSaverHostsHandTheShowTheirWindow) {
  struct Case {
    std::vector<std::string> arguments;
    const char* environmentWindow;
    int exitCode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{"--root"}, "", 0, {"show in 256"}},
      {{"--window-id", "77"}, "", 0, {"show in 77"}},
      {{"--window-id", "0x2a"}, "", 0, {"show in 42"}},
      {{"-window-id", "0X2A"}, "", 0, {"show in 42"}},
      {{"--root"}, "0x10", 0, {"show in 16"}},  // the host's window before the root
      {{}, "0x10", 0, {"show in 16"}},          // a locker starts its saver without a switch
      {{"/s"}, "16", 0, {"show in 16"}},
      {{"--window-id", "5"}, "0x10", 0, {"show in 5"}},
      {{"/c"}, "0x10", 0, {"dialog"}},  // the dialog and the preview keep their mode
      {{"/p", "0x1f"}, "0x10", 0, {"preview 31"}},
      {{"/s"}, "", 0, {"show"}},
      {{"--window-id", "xyz"}, "", 2, {}},
      {{"--window-id"}, "", 2, {}},
      {{"--window-id", "0"}, "", 2, {}},
      {{"--root"}, "junk", 2, {}},
  };
  RegisterHosts();
  for (const Case& c : cases) {
    test::ScopedEnv window("XSCREENSAVER_WINDOW", c.environmentWindow);
    record_ = Record();
    ResetSaverData();
    Startup() = StartupState();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSaver(c.arguments), c.exitCode);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string shown = (c.arguments.empty() ? "(none)" : c.arguments[0]) + " " + c.environmentWindow;
    EXPECT_EQ(record_.calls, c.calls) << shown;
    if (c.exitCode == 2) {
      EXPECT_NE(said.find("window id"), std::string::npos) << said;
    }
    // A hosted show leaves the window in front alone.
    if (!c.calls.empty() && c.calls[0].starts_with("show in")) {
      EXPECT_TRUE(record_.broughtToFront.empty()) << shown;
    }
  }
}

TEST_F(Startup_, AHostThatRefusesEndsTheProgramWithItsReasonAndLeavesTheLockFree) {
  RegisterHosts();
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/s"}, {"--window-id", "9"}}) {
    ReleaseInstanceLock();
    // The second host provides the windows; it refuses the show here.
    record_ = Record();
    static_cast<RecordingHost*>(ScreenHosts()[1])->refuses_ = MainWindow::FullscreenShow;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSaver(arguments), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tavrel: no screen here\n");
    EXPECT_TRUE(record_.calls.empty());
    SingleInstanceLock other(kInstanceLockName, folder_.Path());
    EXPECT_EQ(other.Acquire(), SingleInstanceLock::Outcome::Acquired);
  }
  // The dialog is not refused.
  ReleaseInstanceLock();
  EXPECT_EQ(RunSaver({"/c"}), 0);
  EXPECT_EQ(record_.calls, std::vector<std::string>{"dialog"});
}

TEST_F(Startup_, HelpAndVersionAnswerBeforeAnySwitchRule) {
  RegisterHosts();
  for (const char* word : {"--help", "-h", "--version"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunSaver({word}), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(record_.calls.empty()) << word;
    EXPECT_FALSE(printed.empty()) << word;
    if (std::string(word) == "--version") {
      EXPECT_EQ(printed.rfind("tavrel ", 0), 0u) << printed;
    } else {
      EXPECT_NE(printed.find("--window-id WINDOW"), std::string::npos) << printed;
    }
  }
}

// Settings that list no picture of their own (no file, or one the dialog saved) show the user's
// pictures folder and say so once; an empty folder or list is said once, for the show and the
// preview only.
TEST_F(Startup_, AMissingSettingsFileTheUsersPicturesFolderAndAnEmptyPictureListAreSaidOnce) {
  RegisterHosts();
  test::ScopedEnv home("HOME", folder_ / "home");
  const std::string pictures = folder_ / "home/Pictures/";
  struct Case {
    std::vector<std::string> arguments;
    const char* settingsFile;  // nullptr: none
    bool pictureInFolder;
    bool noSettingsWord;
    bool folderWord;
    bool noPictureWord;
  };
  const Case cases[] = {
      {{"/s"}, nullptr, false, true, true, true},
      {{"/s"}, nullptr, true, true, true, false},
      {{"/p", "3"}, "[Set]\nImageInterval=9\n", false, false, true, true},
      {{"/c"}, nullptr, false, true, true, false},  // the dialog shows no picture
      {{"/c"}, "[Set]\nImageInterval=9\n", false, false, true, false},
      {{"/s"}, "[Pictures]\n/nowhere/a.jpg=1\n", true, false, false, true},
  };
  for (const Case& c : cases) {
    if (c.settingsFile != nullptr) {
      folder_.Write("tavrel.002", c.settingsFile);
    } else {
      std::filesystem::remove(folder_ / "tavrel.002");
    }
    std::filesystem::remove_all(folder_ / "home");
    folder_.MakeFolder("home/Pictures");
    if (c.pictureInFolder) folder_.Write("home/Pictures/2024/beach.jpg", "x");
    record_ = Record();
    ResetSaverData();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunSaver(c.arguments), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const auto count = [&said](const std::string& words) {
      std::size_t n = 0;
      for (std::size_t at = said.find(words); at != std::string::npos; at = said.find(words, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("no settings file"), c.noSettingsWord ? 1u : 0u) << said;
    EXPECT_EQ(count("showing your pictures folder " + pictures), c.folderWord ? 1u : 0u) << said;
    EXPECT_EQ(count("no picture"), c.noPictureWord ? 1u : 0u) << said;
    EXPECT_EQ(Settings().PictureList.size(), c.folderWord && c.pictureInFolder ? 1u : 0u) << said;
    EXPECT_FALSE(record_.calls.empty());  // the mode runs as it would anyway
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
