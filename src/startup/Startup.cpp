#include "startup/Startup.h"

#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>

#include "music/MusicPlaylist.h"
#include "platform/system/Random.h"
#include "platform/system/SaverPassword.h"
#include "platform/system/SingleInstanceLock.h"
#include "settings/Catalogue.h"
#include "settings/PathHelpers.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsJson.h"
#include "startup/CommandLine.h"
#include "startup/ScreenHost.h"
#include "startup/StartupState.h"

namespace tavrel {
namespace {

constexpr const char* kPrintSettings = "--print-settings";

// Held from the start until the process ends; the system frees it however the process ends.
std::unique_ptr<SingleInstanceLock>& InstanceLock() {
  static std::unique_ptr<SingleInstanceLock> lock;
  return lock;
}

bool AnotherCopyRuns() {
  auto& lock = InstanceLock();
  if (!lock) lock = std::make_unique<SingleInstanceLock>(kInstanceLockName);
  // A lock that cannot be made at all does not keep the saver from running.
  return lock->Acquire() == SingleInstanceLock::Outcome::HeldElsewhere;
}

std::int32_t AskForegroundWindow() {
  for (ScreenHost* host : ScreenHosts()) {
    if (const std::int32_t window = host->ForegroundWindow(); window != 0) return window;
  }
  return 0;
}

void BringToFront(std::int32_t window) {
  for (ScreenHost* host : ScreenHosts()) {
    if (host->SetForegroundWindow(window)) return;
  }
}

struct WindowRow {
  MainWindow window;
  const char* name;
};
constexpr WindowRow kWindows[] = {
    {MainWindow::None, "no window"},
    {MainWindow::SettingsDialog, "the settings dialog"},
    {MainWindow::FullscreenShow, "the full-screen show"},
    {MainWindow::Preview, "the preview"},
};

}  // namespace

void ReleaseInstanceLock() { InstanceLock().reset(); }

void LoadSaverData() {
  Randomize();
  LoadSaverDataFor(ProgramPath());
}

void LoadSaverDataFor(const std::string& programPath) {
  // LoadSettings hands the choice of MP3 player to the music module.
  SetMediaPlayerMp3Hook(&SetUseMediaPlayerForMp3);
  PrepareSettingsFileFor(programPath);
  ReadCatalogue();
  LoadSettings();
}

std::int32_t ChangeSaverPassword() {
  try {
    return ChangeSystemSaverPassword(Startup().HostWindow);
  } catch (...) {
    return -1;  // a failure of the system's dialog is not reported
  }
}

MainWindow MainWindowFor(std::int32_t runMode) {
  switch (runMode) {
    case kRunNoSwitch:
    case kRunConfigure:
      return MainWindow::SettingsDialog;
    case kRunShow:
      return MainWindow::FullscreenShow;
    case kRunPreview:
      return MainWindow::Preview;
    default:
      return MainWindow::None;
  }
}

const char* MainWindowName(MainWindow window) {
  for (const WindowRow& row : kWindows) {
    if (row.window == window) return row.name;
  }
  return "no window";
}

bool OpenMainWindow(MainWindow window, std::int32_t hostWindow) {
  if (window == MainWindow::None) return false;
  for (ScreenHost* host : ScreenHosts()) {
    const bool ran = window == MainWindow::SettingsDialog   ? host->RunSettingsDialog()
                     : window == MainWindow::FullscreenShow ? host->RunFullscreenShow()
                                                            : host->RunPreview(hostWindow);
    if (ran) return true;
  }
  std::cerr << "tavrel: no window backend could open " << MainWindowName(window);
  if (window == MainWindow::Preview) std::cerr << " inside window " << hostWindow;
  std::cerr << "\n";
  return false;
}

int RunSaver(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && arguments.front() == kPrintSettings) {
    SetCommandLineArguments({});
    LoadSaverData();
    std::cout << SettingsJson() << std::flush;
    return 0;
  }

  if (AnotherCopyRuns()) return 0;
  SetCommandLineArguments(arguments);
  ParseCommandLine(AskForegroundWindow);
  LoadSaverData();

  StartupState& state = Startup();
  if (state.RunMode == kRunChangePassword && state.HostWindow != 0) {
    ChangeSaverPassword();
    return 0;
  }
  OpenMainWindow(MainWindowFor(state.RunMode), state.HostWindow);
  if (state.RunMode == kRunShow && state.PreviousForegroundWindow != 0) BringToFront(state.PreviousForegroundWindow);
  return 0;
}

int RunSaver(int argc, char** argv) {
  // Folder pictures are ordered by the user's collation; nothing else follows the locale, so
  // numbers in the settings file read the same everywhere.
  std::setlocale(LC_COLLATE, "");
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return RunSaver(arguments);
}

}  // namespace tavrel
