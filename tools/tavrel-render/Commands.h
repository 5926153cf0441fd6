// The sub-commands of tavrel-render. Each takes the arguments after its name, returns the exit
// code, and throws UsageError (bad arguments, unreadable inputs) or another exception (a failure
// while writing) for main to report in one line with exit code 2.
#pragma once

#include <string>
#include <vector>

#include "options/Options.h"

namespace tavrel::render {

// The tools' shared command line.
using tool::AsksForHelp;
using tool::kMaxSide;
using tool::Options;
using tool::Size;
using tool::UsageError;

int RunTransition(const std::vector<std::string>& arguments);
int RunShow(const std::vector<std::string>& arguments);
int RunStyles(const std::vector<std::string>& arguments);

extern const char* const TransitionUsage;
extern const char* const ShowUsage;
extern const char* const StylesUsage;

}  // namespace tavrel::render
