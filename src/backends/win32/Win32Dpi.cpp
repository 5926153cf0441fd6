#include "backends/win32/Win32Dpi.h"

#include <string>

#include "platform/system/Library.h"
#include "platform/system/MulDiv.h"

namespace tavrel {

namespace {

// A function of a library the process has, looked up once; null where the system lacks it.
template <typename Function>
Function SystemFunction(LibraryHandle library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Function>(FindSymbol(library, name));
}

LibraryHandle User32() {
  static const LibraryHandle user32 = reinterpret_cast<LibraryHandle>(GetModuleHandleW(L"user32.dll"));
  return user32;
}

// The system folder's copy only (a screen saver's current folder is not ours to trust); the
// library stays loaded for the life of the process.
LibraryHandle ShellScaling() {
  static const LibraryHandle shcore = OpenSystemLibrary("shcore.dll");
  return shcore;
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

int ScaledForDpi(int designed, UINT dpi) { return MulDiv(designed, static_cast<std::int32_t>(dpi), kDesignDpi); }

RECT ScaledForDpi(const RECT& designed, UINT dpi) {
  return RECT{ScaledForDpi(designed.left, dpi), ScaledForDpi(designed.top, dpi), ScaledForDpi(designed.right, dpi),
              ScaledForDpi(designed.bottom, dpi)};
}

UINT DpiOfWindow(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = SystemFunction<ForWindow>(User32(), "GetDpiForWindow");
  if (forWindow && window) {
    if (const UINT dpi = forWindow(window)) return dpi;
  }
  // MDT_EFFECTIVE_DPI (0): the monitor's scale as the user chose it.
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto forMonitor = SystemFunction<ForMonitor>(ShellScaling(), "GetDpiForMonitor");
  if (forMonitor && window) {
    UINT x = 0, y = 0;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (monitor && SUCCEEDED(forMonitor(monitor, 0, &x, &y)) && y > 0) return y;
  }
  return ScreenDpi();
}

void LayOutDialogOnDpiChangeOurselves(HWND dialog) {
  using Behaviour = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  static const auto setBehaviour = SystemFunction<Behaviour>(User32(), "SetDialogDpiChangeBehavior");
  if (setBehaviour) setBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

}  // namespace tavrel
