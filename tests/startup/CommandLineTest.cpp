/*
 * Checks how ParseCommandLine turns an argument list into the run mode, host window and previously
 * foreground window kept in the shared start-up state; each case clears that state and sets the
 * arguments first.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include "startup/StartupState.h"

namespace tavrel {
namespace {

TEST(CommandLine, EveryCaseOfTheSwitch) {
  struct Case {
    std::vector<std::string> arguments;
    std::int32_t runMode;
    std::int32_t hostWindow;
    std::int32_t previousForeground;
  };
  // The first character is skipped and the second letter chosen case-blind: c gives 2, p gives 4
  // with the next argument as host window, a gives 5, anything else 3. A p or a with no second
  // argument falls back to 1, and a number that fails to parse leaves the window 0.
  const Case cases[] = {
      {{}, 1, 0, 0},
      {{"/c"}, 2, 0, 0},
      {{"/C"}, 2, 0, 0},
      {{"-c"}, 2, 0, 0},
      {{"/c:1234"}, 2, 0, 0},  // the handle after the colon is ignored
      {{"xc"}, 2, 0, 0},       // any first character is the switch character
      {{"/s"}, 3, 0, 77},
      {{"-s"}, 3, 0, 77},
      {{"/S"}, 3, 0, 77},
      {{"/z"}, 3, 0, 77},
      {{"/"}, 3, 0, 77},  // a lone switch character: no letter, so the show
      {{""}, 3, 0, 77},
      {{"s"}, 3, 0, 77},  // "s" loses its first character and leaves nothing
      {{"/p", "1234"}, 4, 1234, 0},
      {{"-P", "-5"}, 4, -5, 0},
      {{"/p", "99999999999"}, 4, 0, 0},
      {{"/p"}, 1, 0, 0},
      {{"/p:1234"}, 1, 0, 0},
      {{"/a", "1234"}, 5, 1234, 0},
      {{"/a"}, 1, 0, 0},
      {{"/a", "xyz"}, 5, 0, 0},
      {{"/a", "12x"}, 5, 0, 0},
      {{"/c", "55"}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    Startup() = StartupState();
    SetCommandLineArguments(c.arguments);
    // The lambda is asked for the foreground window; only mode 3 records its 77.
    ParseCommandLine([] { return 77; });
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(Startup().RunMode, c.runMode) << shown;
    EXPECT_EQ(Startup().HostWindow, c.hostWindow) << shown;
    EXPECT_EQ(Startup().PreviousForegroundWindow, c.previousForeground) << shown;
  }
  // The shared state and arguments are restored so later tests start from defaults.
  Startup() = StartupState();
  SetCommandLineArguments({});
}

TEST(CommandLine, ShowWithoutAWayToAskForTheForegroundWindowKeepsZero) {
  Startup() = StartupState();
  SetCommandLineArguments({"/s"});
  // Without the lambda there is no way to ask, so the show keeps the previous foreground window at
  // 0.
  ParseCommandLine();
  EXPECT_EQ(Startup().RunMode, 3);
  EXPECT_EQ(Startup().PreviousForegroundWindow, 0);
  Startup() = StartupState();
  SetCommandLineArguments({});
}

}  // namespace
}  // namespace tavrel
