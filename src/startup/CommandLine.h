// Reading the screen-saver command line into the run mode.
//
// The first argument is upper-cased and loses its first character (the switch character, "/"
// or "-" as a rule); the next character decides: "A" with a second argument changes the
// password, "C" configures, "P" with a second argument previews, anything else shows the saver.
// No argument, or /a or /p without a separate second argument, opens the settings dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavrel {

// The arguments after the program's name.
void SetCommandLineArguments(std::vector<std::string> arguments);
const std::vector<std::string>& CommandLineArguments();

// Sets Startup().RunMode, and where the mode needs them HostWindow and PreviousForegroundWindow
// (asking `foregroundWindow` for the window in front, when given).
void ParseCommandLine(const std::function<std::int32_t()>& foregroundWindow = {});

// Sets Startup().HostWindow from the second argument read as decimal, 0 when it is not a number.
void ReadHostWindow();

}  // namespace tavrel
