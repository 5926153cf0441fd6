// The saver's start-up: the single-instance guard, the command line, the load sequence and the
// choice of the window to run. One process runs exactly one mode.
//
//   1. `--help` and `--version` print and end (exit code 0), before any switch rule;
//   2. ParseCommandLine, then the X11 hosts' conventions (--window-id, XSCREENSAVER_WINDOW,
//      --root) for the show; an unreadable window id ends with exit code 2;
//   3. a host that refuses the mode's window here (no display, no screen) ends the program with
//      its reason on standard error and exit code 1, before the lock is taken;
//   4. take the per-user lock "pellumarscreensaverimage"; if another copy holds it, end at once
//      (exit code 0, no word);
//   5. LoadSaverData: seed the generator, PrepareSettingsFile, the catalogue, LoadSettings; a
//      missing settings file and (for the show and the preview) an empty picture list are said
//      once on standard error, and the mode runs as it would anyway;
//   6. mode 5 with a window: ChangeSaverPassword, then end;
//   7. otherwise open the mode's window through the registered ScreenHost and run it; a window
//      no host could open ends with exit code 1;
//   8. after a show of its own, bring the window that was in front back to the front.
//
// `tavrel --print-settings` loads exactly as step 5 does, without the lock and without a window,
// and prints the loaded settings as JSON on standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "startup/ScreenHost.h"

namespace tavrel {

inline constexpr const char* kInstanceLockName = "pellumarscreensaverimage";

// The whole program; `arguments` are those after the program's name. Returns the exit code.
int RunSaver(const std::vector<std::string>& arguments);
int RunSaver(int argc, char** argv);

// Seeds the generator, prepares the settings file, fills the lists and reads every setting.
void LoadSaverData();
// The same loading, without seeding the generator, as the saver at `programPath` would load:
// its settings file beside it, its name for the registry stand-in. For tools and tests.
void LoadSaverDataFor(const std::string& programPath);

// The system's dialog for changing the screen-saver password, with HostWindow as its parent
// (platform/system/SaverPassword.h): its result, or -1 where the system has none (Linux) or it
// fails.
std::int32_t ChangeSaverPassword();

MainWindow MainWindowFor(std::int32_t runMode);
const char* MainWindowName(MainWindow window);

// Opens `window` through the first registered host that provides it and runs it until it
// closes. Without such a host (none built in, or none usable here, e.g. without a display),
// says on standard error which window it would have opened. Returns
// true when a host ran the window.
bool OpenMainWindow(MainWindow window, std::int32_t hostWindow);

// Lets go of the single-instance lock (the end of the process does it anyway); the next
// RunSaver takes it again, in the folder the environment names then.
void ReleaseInstanceLock();

}  // namespace tavrel
