#include "startup/CommandLine.h"

#include <cctype>
#include <charconv>

#include "startup/StartupState.h"

namespace tavrel {
namespace {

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

void ReadHostWindow() {
  const auto& arguments = Arguments();
  std::int32_t window = 0;
  if (arguments.size() >= 2) {
    const std::string& text = arguments[1];
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, window);
    if (error != std::errc() || stop != end || begin == end) window = 0;
  }
  Startup().HostWindow = window;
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
      state.PreviousForegroundWindow = foregroundWindow ? foregroundWindow() : 0;
      break;
  }
}

}  // namespace tavrel
