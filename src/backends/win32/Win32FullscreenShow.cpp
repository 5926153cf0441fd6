#include "backends/win32/Win32FullscreenShow.h"

#include <windows.h>

#include <string>

#include "backends/win32/MediaControlMci.h"
#include "backends/win32/Win32EventSource.h"
#include "backends/win32/Win32Input.h"
#include "backends/win32/Win32Window.h"
#include "music/MusicPlaylist.h"
#include "platform/runtime/RealApplication.h"
#include "screens/FullscreenForm.h"
#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

HWND WindowOf(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }
std::int32_t HandleOf(HWND window) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)); }

class Win32FullscreenHost final : public FullscreenFormHost {
 public:
  Win32FullscreenHost(Win32Window& window, RECT screen) : window_(window), screen_(screen) {}

  Window& Surface() override { return window_; }
  std::int32_t Handle() const override { return HandleOf(window_.Handle()); }
  bool Visible() const override { return window_.Handle() && IsWindowVisible(window_.Handle()); }
  void MakeBorderlessFullScreen() override {
    SetWindowPos(window_.Handle(), HWND_TOPMOST, screen_.left, screen_.top, screen_.right - screen_.left,
                 screen_.bottom - screen_.top, SWP_NOACTIVATE);
  }
  void Hide() override {
    if (window_.Handle()) ShowWindow(window_.Handle(), SW_HIDE);
  }
  // The form keeps its display counter in step with the system's, whose ShowCursor this is.
  void SetCursorVisible(bool visible) override { ShowCursor(visible ? TRUE : FALSE); }

 private:
  Win32Window& window_;
  RECT screen_;
};

// The screen the show covers: the monitor the cursor is on.
RECT ShowScreenBounds() {
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The screen-saver password check of the systems that left it to the saver: when the user's
// desktop settings ask for a password, the system folder's PASSWORD.CPL checks it. Every failure
// on the way lets the show end.
bool CheckSaverPassword(std::int32_t window) {
  DWORD type = 0;
  wchar_t text[32] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  HKEY desktop = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_QUERY_VALUE, &desktop) != ERROR_SUCCESS)
    return true;
  const LSTATUS read =
      RegQueryValueExW(desktop, L"ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(desktop);
  if (read != ERROR_SUCCESS) return true;
  long value = 0;
  if (type == REG_DWORD)
    value = static_cast<long>(*reinterpret_cast<DWORD*>(text));
  else if (type == REG_SZ)
    value = wcstol(text, nullptr, 10);
  if (value == 0) return true;
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return true;
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  path += L"PASSWORD.CPL";
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) return true;
  using Verify = BOOL(WINAPI*)(HWND);
  auto verify = reinterpret_cast<Verify>(reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
  const bool passed = verify ? verify(WindowOf(window)) != FALSE : true;
  FreeLibrary(library);
  return passed;
}

}  // namespace

bool RunFullscreenShowWin32() {
  const RECT screen = ShowScreenBounds();
  // The show has no task-bar entry because a hidden window of its own owns it: the system lists
  // no owned window there. A tool window (WS_EX_TOOLWINDOW) would be left off the task bar too,
  // but window managers never give it the keyboard, and then no key could end the show.
  auto owner = Win32Window::Create(0, WS_POPUP, L"", RECT{0, 0, 0, 0}, nullptr);
  if (!owner) return false;
  auto window = Win32Window::Create(
      WS_EX_TOPMOST, WS_POPUP, std::wstring(TFullscreenForm::kCaption.begin(), TFullscreenForm::kCaption.end()).c_str(),
      screen, owner->Handle());
  if (!window) return false;

  Win32EventSource events;
  {
    RealApplication app(&events);
    Win32FullscreenHost host(*window, screen);
    SetTopmostHandler([&window](std::int32_t id, bool on) {
      if (WindowOf(id) == window->Handle())
        SetWindowPos(window->Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
    {
      TFullscreenForm form(host, app);
      form.SaverPasswordCheck = &CheckSaverPassword;
      // Every input message of the thread reaches the form's filter before it is dispatched.
      // System commands and close requests may be sent as well as posted: the window takes
      // them below, either way.
      events.SetFilter([&form](const MSG& message) {
        const auto input = FormMessageOf(message.message, message.wParam);
        if (!input || message.message == WM_SYSCOMMAND || message.message == WM_CLOSE) return false;
        bool handled = false;
        form.ApplicationEventsMessage(*input, handled);
        return handled;
      });
      // The hidden owner takes the same: a program that closes every window of the process
      // (as the system's task kill does) must not end the show through it.
      const auto onMessage = [&form](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        result = 0;
        switch (message) {
          case WM_SYSCOMMAND:
          case WM_CLOSE: {
            // A close request (the system menu's close, Alt+F4, a window manager's close, another
            // program's WM_CLOSE) ends the show only as the exit rules and the password allow.
            bool handled = false;
            form.ApplicationEventsMessage(*FormMessageOf(message, wParam), handled);
            return handled;
          }
          case WM_SYSKEYDOWN:
            // Alt+F4 went through the exit rules as the key it is: the system's default would
            // turn it into a close request and ask for the password a second time.
            return wParam == VK_F4;
          case WM_QUERYENDSESSION:
            result = TRUE;  // the show never holds up the end of the session
            return true;
          case WM_ENDSESSION:
            // The system's own end is no request: the show ends without asking.
            if (wParam) form.Close();
            return true;
          default:
            return false;
        }
      };
      window->OnMessage = onMessage;
      owner->OnMessage = onMessage;
      window->OnDestroyed = [&form] { form.Close(); };
      // Music other than MP3 (and MP3 with MediaPlayerMp3) plays through the system's MCI.
      UseMciMediaControl();
      SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);
      ShowWindow(window->Handle(), SW_SHOW);
      SetForegroundWindow(window->Handle());
      SetFocus(window->Handle());
      form.FormShow();
      app.Run();
      SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
      events.SetFilter({});
      window->OnMessage = {};
      owner->OnMessage = {};
      window->OnDestroyed = {};
    }
    SetTopmostHandler({});
    window.reset();
    owner.reset();
    FreeMusicPlayers();
  }
  return true;
}

}  // namespace tavrel
