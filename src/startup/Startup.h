// The saver's start-up: the single-instance guard, the command line, the load sequence and the
// choice of the window to run. One process runs exactly one mode and always exits with 0.
//
//   1. take the per-user lock "pellumarscreensaverimage"; if another copy holds it, end at once;
//   2. ParseCommandLine;
//   3. LoadSaverData: seed the generator, PrepareSettingsFile, the catalogue, LoadSettings;
//   4. mode 5 with a window: ChangeSaverPassword, then end;
//   5. otherwise open the mode's window through the registered ScreenHost and run it;
//   6. after a show, bring the window that was in front back to the front.
//
// `tavrel --print-settings` loads exactly as step 3 does, without the lock and without a window,
// and prints the loaded settings as JSON on standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Which window a run mode opens.
enum class MainWindow { None, SettingsDialog, FullscreenShow, Preview };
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
