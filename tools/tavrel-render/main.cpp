// tavrel-render: looking at transitions and shows without a screen.
//
//   tavrel-render transition ...   every frame of one transition (animated GIF or PNG frames)
//   tavrel-render show ...         a whole show on a virtual clock, every frame that reached the screen
//   tavrel-render styles ...       a contact sheet of all 127 styles
//
// Any problem (bad arguments, unreadable inputs, a failure while writing): one line on standard
// error, exit code 2, and, where it can be known in advance, no output at all.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/system/MemoryReuse.h"
#include "Commands.h"

namespace {

using namespace tavrel::render;

struct SubCommand {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* const* usage;
};

constexpr SubCommand kCommands[] = {
    {"transition", RunTransition, &TransitionUsage},
    {"show", RunShow, &ShowUsage},
    {"styles", RunStyles, &StylesUsage},
};

void PrintUsage() {
  std::fputs("usage: tavrel-render transition|show|styles OPTIONS (tavrel-render COMMAND --help for each)\n\n", stdout);
  for (const SubCommand& command : kCommands) {
    std::fputs(*command.usage, stdout);
    std::fputs("\n", stdout);
  }
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError("missing the command: transition, show or styles (see --help)");
  const std::string name = argv[1];
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage();
    return 0;
  }
  for (const SubCommand& command : kCommands) {
    if (name != command.name) continue;
    if (AsksForHelp(arguments)) {
      std::fputs(*command.usage, stdout);
      return 0;
    }
    return command.run(arguments);
  }
  throw UsageError("unknown command \"" + name + "\": transition, show or styles (see --help)");
}

}  // namespace

int main(int argc, char** argv) {
  // Frames reuse their freed buffers, as in the saver itself.
  tavrel::KeepFreedMemoryForReuse();
  // A show's folders are listed in the user's collation, as the saver lists them.
  std::setlocale(LC_COLLATE, "");
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrel-render: %s\n", e.what());
    return 2;
  } catch (...) {
    std::fputs("tavrel-render: unexpected failure\n", stderr);
    return 2;
  }
}
