/*
 * Keeps the program's arguments and the process-wide start-up state, and turns them into a run
 * mode and window handles. ParseCommandLine and ReadHostWindow read the stored list, so
 * SetCommandLineArguments must come first; ReadShowHost takes its arguments as a parameter
 * instead.
 */
#include "startup/CommandLine.h"

#include <cctype>
#include <charconv>

#include "startup/StartupState.h"

namespace tavrel {
namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialisation.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

StartupState& Startup() {
  static StartupState state;
  return state;
}

void SetCommandLineArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

const std::vector<std::string>& CommandLineArguments() { return Arguments(); }

bool ParseWindowHandle(const std::string& text, std::int32_t& window) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // At least one digit must follow the prefix; parsing unsigned makes 0xFFFFFFFF become -1 bit for
  // bit, and more than 32 bits fails as out of range.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(begin + 2, end, value, 16);
    if (error != std::errc() || stop != end) return false;
    window = static_cast<std::int32_t>(value);
    return true;
  }
  // from_chars accepts a minus but not a plus, so the plus is skipped here; a lone "+" leaves
  // nothing and is rejected.
  if (begin != end && *begin == '+') ++begin;
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || begin == end) return false;
  window = value;
  return true;
}

void ReadHostWindow() {
  const auto& arguments = Arguments();
  std::int32_t window = 0;
  // A missing second argument and one that is no handle both leave HostWindow 0.
  if (arguments.size() < 2 || !ParseWindowHandle(arguments[1], window)) window = 0;
  Startup().HostWindow = window;
}

ShowHostRequest ReadShowHost(const std::vector<std::string>& arguments, const char* environmentWindow) {
  ShowHostRequest request;
  const auto unreadable = [&request](std::string problem) {
    request.kind = ShowHostRequest::Kind::Unreadable;
    request.problem = std::move(problem);
    return request;
  };
  bool root = false;
  // The first --window-id ends the scan, so it wins over --root anywhere and over the environment;
  // a window id of 0 counts as unreadable.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--window-id" || arguments[i] == "-window-id") {
      if (i + 1 >= arguments.size()) return unreadable("--window-id needs a window id");
      if (!ParseWindowHandle(arguments[i + 1], request.window) || request.window == 0) {
        return unreadable("--window-id needs a window id (decimal or 0x hexadecimal), not '" + arguments[i + 1] + "'");
      }
      request.kind = ShowHostRequest::Kind::Window;
      return request;
    }
    if (arguments[i] == "--root" || arguments[i] == "-root") root = true;
  }
  // An empty XSCREENSAVER_WINDOW counts as unset; --root applies only when neither source gave a
  // window.
  if (environmentWindow && *environmentWindow) {
    if (!ParseWindowHandle(environmentWindow, request.window) || request.window == 0) {
      return unreadable(std::string("XSCREENSAVER_WINDOW holds no window id: '") + environmentWindow + "'");
    }
    request.kind = ShowHostRequest::Kind::Window;
    return request;
  }
  if (root) request.kind = ShowHostRequest::Kind::Root;
  return request;
}

void ParseCommandLine(const std::function<std::int32_t()>& foregroundWindow) {
  StartupState& state = Startup();
  state.RunMode = kRunNoSwitch;
  const auto& arguments = Arguments();
  if (arguments.empty()) return;

  // A switch made of its switch character alone ("/") leaves no letter; it counts like an
  // unknown letter, the show.
  const std::string& first = arguments[0];
  const char letter = first.size() >= 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(first[1]))) : '\0';
  // Any second argument enables /a or /p, even one that is no handle; without one the mode stays
  // kRunNoSwitch, the settings dialog.
  const bool handGiven = arguments.size() >= 2;
  switch (letter) {
    case 'A':
      if (handGiven) {
        state.RunMode = kRunChangePassword;
        ReadHostWindow();
      }
      break;
    case 'C':
      state.RunMode = kRunConfigure;
      break;
    case 'P':
      if (handGiven) {
        state.RunMode = kRunPreview;
        ReadHostWindow();
      }
      break;
    default:
      state.RunMode = kRunShow;
      // Only the show records the window in front; with no callback given it records 0.
      state.PreviousForegroundWindow = foregroundWindow ? foregroundWindow() : 0;
      break;
  }
}

}  // namespace tavrel
