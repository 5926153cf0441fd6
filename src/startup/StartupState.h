// The start-up state the whole process reads: the run mode and the window handles taken from
// the command line. Written only while the command line is read, then only read.
#pragma once

#include <cstdint>

namespace tavrel {

enum RunModes : std::int32_t {
  kRunNoSwitch = 1,       // no recognised switch: the settings dialog
  kRunConfigure = 2,      // /c: the settings dialog
  kRunShow = 3,           // /s and any other letter: the full-screen show
  kRunPreview = 4,        // /p N: the preview inside window N
  kRunChangePassword = 5  // /a N: the password change with window N as parent
};

struct StartupState {
  std::int32_t RunMode = kRunNoSwitch;
  std::int32_t HostWindow = 0;                // 0 when none or unreadable
  std::int32_t PreviousForegroundWindow = 0;  // the window in front when the show started
};

StartupState& Startup();

}  // namespace tavrel
