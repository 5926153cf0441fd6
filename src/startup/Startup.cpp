#include "startup/Startup.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/system/FileSystem.h"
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

#ifndef TAVREL_VERSION
#define TAVREL_VERSION "unknown"
#endif

void PrintUsage(std::ostream& out) {
  const std::string name = FileBaseName(ProgramPath());
  const std::string program = name.empty() ? "tavrel" : name;
  out << "usage: " << program << " [/s | /c | /p WINDOW | /a WINDOW]\n"
      << "       " << program << " --root | --window-id WINDOW\n"
      << "       " << program << " --print-settings | --help | --version\n"
      << "\n"
      << "  /s                  the show, full screen (also -s, or any other letter)\n"
      << "  /c                  the settings dialog (also with no argument)\n"
      << "  /p WINDOW           the preview inside the X11 window WINDOW\n"
      << "  /a WINDOW           change the screen-saver password (this system has none)\n"
      << "  --root              the show on the screen's root window, or inside\n"
      << "                      $XSCREENSAVER_WINDOW when a screen-saver host sets it\n"
      << "  --window-id WINDOW  the show inside WINDOW; the host owns the input and ends\n"
      << "                      the show with SIGTERM\n"
      << "  --print-settings    the loaded settings as JSON, without a window\n"
      << "\n"
      << "WINDOW is an X11 window id, decimal or 0x hexadecimal. The settings are read from\n"
      << program << ".002 beside the program.\n";
  // Named as this system names it, so a user finds the file.
  if (const std::string own = UserSettingsFileFor(program); !own.empty()) {
    out << "The settings dialog's choices, once it saved them where that folder cannot be written,\n"
        << "come from " << own << ".\n";
  }
}

// Held from the start until the process ends; the system frees it however the process ends.
std::unique_ptr<SingleInstanceLock>& InstanceLock() {
  static std::unique_ptr<SingleInstanceLock> lock;
  return lock;
}

bool AnotherCopyRuns() {
  auto& lock = InstanceLock();
  if (!lock) lock = std::make_unique<SingleInstanceLock>(kInstanceLockName);
  // A lock that cannot be made at all, or a lock file that is not safely ours, does not keep the
  // saver from running; it says why on stderr.
  const SingleInstanceLock::Outcome outcome = lock->Acquire();
  if (outcome == SingleInstanceLock::Outcome::Unavailable) {
    std::cerr << "tavrel: running without the single-instance lock: " << lock->Problem() << "\n";
  }
  return outcome == SingleInstanceLock::Outcome::HeldElsewhere;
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

// Where a show hosted by a screen-saver daemon or a locker draws: sets HostWindow, or says on
// standard error why it cannot and answers the exit code (0: go on).
int ApplyShowHost(const std::vector<std::string>& arguments) {
  StartupState& state = Startup();
  const ShowHostRequest request = ReadShowHost(arguments, std::getenv("XSCREENSAVER_WINDOW"));
  // A host that sets XSCREENSAVER_WINDOW may start its saver without a switch; a run mode that
  // asked for the dialog or the preview keeps it.
  const bool show = state.RunMode == kRunShow || (arguments.empty() && request.kind == ShowHostRequest::Kind::Window);
  if (!show) return 0;
  switch (request.kind) {
    case ShowHostRequest::Kind::None:
      return 0;
    case ShowHostRequest::Kind::Unreadable:
      std::cerr << "tavrel: " << request.problem << "\n";
      return 2;
    case ShowHostRequest::Kind::Window:
      state.RunMode = kRunShow;
      state.HostWindow = request.window;
      return 0;
    case ShowHostRequest::Kind::Root:
      for (ScreenHost* host : ScreenHosts()) {
        if (const std::int32_t root = host->RootWindow(); root != 0) {
          state.HostWindow = root;
          return 0;
        }
      }
      std::cerr << "tavrel: --root needs an X11 display, and none answers\n";
      return 1;
  }
  return 0;
}

// The first host's reason for not opening `window` here, said on standard error.
bool SomeHostRefuses(MainWindow window) {
  if (window == MainWindow::None) return false;
  for (ScreenHost* host : ScreenHosts()) {
    if (const std::string refusal = host->Refusal(window); !refusal.empty()) {
      std::cerr << "tavrel: " << refusal << "\n";
      return true;
    }
  }
  return false;
}

// What a saver's author needs to know when the show would stay empty or silent; once each.
void ReportMissingContent(MainWindow window) {
  if (window == MainWindow::None) return;
  const std::string& settingsFile = Folders().SettingsFileName;
  if (!FileExists(settingsFile)) {
    std::cerr << "tavrel: no settings file " << settingsFile << ": every setting takes its default\n";
  }
  const bool shows = window == MainWindow::FullscreenShow || window == MainWindow::Preview;
  if (const std::string& own = Folders().DefaultPicturesFolder; !own.empty()) {
    std::cerr
        << "tavrel: showing your pictures folder " << own
        << " and the folders below it, as the settings list none of their own (tavrel-make --user chooses others)\n";
    if (shows && Settings().PictureList.empty()) {
      std::cerr << "tavrel: " << own << " holds no picture: the show stays on its background colour\n";
    }
  } else if (shows && Settings().PictureList.empty()) {
    std::cerr << "tavrel: no picture listed in " << settingsFile << " was found: the show stays on its background\n";
  }
}

void ReleaseInstanceLock() { InstanceLock().reset(); }

void LoadSaverData() {
  Randomize();
  LoadSaverDataFor(ProgramPath());
}

void LoadSaverDataFor(const std::string& programPath) {
  PrepareSettingsFileFor(programPath);
  ReadCatalogue();
  AddUserPicturesWithoutAList();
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
                     : window == MainWindow::FullscreenShow ? host->RunFullscreenShow(hostWindow)
                                                            : host->RunPreview(hostWindow);
    if (ran) return true;
  }
  std::cerr << "tavrel: no window backend could open " << MainWindowName(window);
  if (window == MainWindow::Preview || (window == MainWindow::FullscreenShow && hostWindow != 0)) {
    std::cerr << " inside window " << hostWindow;
  }
  std::cerr << "\n";
  return false;
}

int RunSaver(const std::vector<std::string>& arguments) {
  // Asking for help or the version is never a run-mode switch, whatever its first character.
  if (!arguments.empty() && (arguments.front() == "--help" || arguments.front() == "-h")) {
    PrintUsage(std::cout);
    return 0;
  }
  if (!arguments.empty() && arguments.front() == "--version") {
    std::cout << "tavrel " << TAVREL_VERSION << "\n";
    return 0;
  }
  if (!arguments.empty() && arguments.front() == kPrintSettings) {
    SetCommandLineArguments({});
    LoadSaverData();
    std::cout << SettingsJson() << std::flush;
    return 0;
  }

  // The command line is read before the lock is taken, so that a saver that cannot open its
  // window here ends with the reason and leaves the lock to a copy that can; the window in
  // front is asked for only once this copy holds the lock.
  Startup() = StartupState();
  SetCommandLineArguments(arguments);
  ParseCommandLine();
  if (const int code = ApplyShowHost(arguments); code != 0) return code;
  StartupState& state = Startup();
  const MainWindow window = MainWindowFor(state.RunMode);
  if (SomeHostRefuses(window)) return 1;

  // A screen-saver host or locker runs one saver a screen, each in a window of its own, and ends
  // each itself: a hosted show stays out of the single-instance guard. Kept out by the copy on
  // the first screen, it would leave every other screen black while the host starts it again
  // and again.
  const bool hostedShow = state.RunMode == kRunShow && state.HostWindow != 0;
  if (!hostedShow && AnotherCopyRuns()) return 0;
  if (state.RunMode == kRunShow && state.HostWindow == 0) state.PreviousForegroundWindow = AskForegroundWindow();
  LoadSaverData();
  ReportMissingContent(window);

  if (state.RunMode == kRunChangePassword && state.HostWindow != 0) {
    ChangeSaverPassword();
    return 0;
  }
  if (window == MainWindow::None) return 0;
  // A saver whose window could not open tells whoever started it.
  if (!OpenMainWindow(window, state.HostWindow)) return 1;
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
