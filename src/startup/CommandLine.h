// Reading the screen-saver command line into the run mode.
//
// The first argument is upper-cased and loses its first character (the switch character, "/"
// or "-" as a rule); the next character decides: "A" with a second argument changes the
// password, "C" configures, "P" with a second argument previews, anything else shows the saver.
// No argument, or /a or /p without a separate second argument, opens the settings dialog.
// The X11 hosts' options "--root" and "--window-id ID" start with a switch character and an
// unknown letter, so they are the show; ReadShowHost then finds the window to draw in.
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

// Sets Startup().HostWindow from the second argument read as a window handle, 0 when it is not
// one.
void ReadHostWindow();

// Reads a window handle: decimal (with an optional sign), or hexadecimal after "0x" or "0X" as
// X11 tools print them (up to 32 bits, kept bit for bit). False when `text` is neither.
bool ParseWindowHandle(const std::string& text, std::int32_t& window);

// The window a screen-saver host on X11 hands the show to draw in, by the hosts' conventions:
// "--window-id ID" first, then the environment's XSCREENSAVER_WINDOW (what a screen-saver
// daemon or a locker sets for its savers), then "--root" (the screen's root window).
struct ShowHostRequest {
  enum class Kind { None, Window, Root, Unreadable };
  Kind kind = Kind::None;
  std::int32_t window = 0;  // for Kind::Window
  std::string problem;      // for Kind::Unreadable: what was wrong, in words
};
ShowHostRequest ReadShowHost(const std::vector<std::string>& arguments, const char* environmentWindow);

}  // namespace tavrel
