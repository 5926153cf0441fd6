/*
 * Adapts the Windows backend to ScreenHost: each run mode forwards to its Win32 runner, and window
 * handles cross the interface as 32-bit integers cast to and from HWND.
 */
#include "backends/win32/Win32ScreenHost.h"

#include <windows.h>

#include "backends/win32/Win32FullscreenShow.h"
#include "backends/win32/Win32Preview.h"
#include "backends/win32/Win32SettingsDialog.h"

namespace tavrel {
namespace {

class Win32ScreenHost final : public ScreenHost {
 public:
  bool RunSettingsDialog() override { return RunSettingsDialogWin32(); }
  // Windows hosts a saver by its preview switch only; a show inside another window is not offered.
  bool RunFullscreenShow(std::int32_t hostWindow) override { return hostWindow == 0 && RunFullscreenShowWin32(); }
  bool RunPreview(std::int32_t hostWindow) override { return RunPreviewWin32(hostWindow); }
  // Gives the handle in the same integer form that SetForegroundWindow below turns back into an
  // HWND.
  std::int32_t ForegroundWindow() override {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(GetForegroundWindow()));
  }
  bool SetForegroundWindow(std::int32_t window) override {
    HWND handle = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
    // A handle that names no window gives false without asking the system to bring anything
    // forward.
    return IsWindow(handle) && ::SetForegroundWindow(handle) != 0;
  }
};

}  // namespace

std::unique_ptr<ScreenHost> MakeWin32ScreenHost() { return std::make_unique<Win32ScreenHost>(); }

}  // namespace tavrel
