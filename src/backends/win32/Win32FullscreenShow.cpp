#include "backends/win32/Win32FullscreenShow.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/win32/MediaControlMci.h"
#include "backends/win32/Win32EventSource.h"
#include "backends/win32/Win32Input.h"
#include "backends/win32/Win32Window.h"
#include "screens/Show.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

HWND WindowOf(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }
std::int32_t HandleOf(HWND window) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)); }

// One window of the show: a top-most popup over its monitor.
class Win32Screen final : public FullscreenFormHost {
 public:
  Win32Screen(std::unique_ptr<Win32Window> window, RECT screen) : window_(std::move(window)), screen_(screen) {}

  Window& Surface() override { return *window_; }
  std::int32_t Handle() const override { return HandleOf(window_->Handle()); }
  bool Visible() const override { return window_->Handle() && IsWindowVisible(window_->Handle()); }
  void MakeBorderlessFullScreen() override {
    SetWindowPos(window_->Handle(), HWND_TOPMOST, screen_.left, screen_.top, screen_.right - screen_.left,
                 screen_.bottom - screen_.top, SWP_NOACTIVATE);
  }
  void SetTopmost(bool on) override {
    SetWindowPos(window_->Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  void Hide() override {
    if (window_->Handle()) ShowWindow(window_->Handle(), SW_HIDE);
  }

  Win32Window& Win32() { return *window_; }

 private:
  std::unique_ptr<Win32Window> window_;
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
bool CheckSystemSaverPassword(std::int32_t window) {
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

// The show on Windows: its windows, and the routing of the thread's messages to the show.
class Win32ShowBackend final : public ShowBackend {
 public:
  EventSource& Events() override { return events_; }
  // Music other than MP3 (and MP3 with MediaPlayerMp3) plays through the system's MCI.
  MediaControlFactory MediaControls() override { return &MakeMciMediaControl; }
  bool CheckSaverPassword(std::int32_t window) override { return CheckSystemSaverPassword(window); }
  // The show keeps its display counter in step with the system's, whose ShowCursor this is.
  void SetCursorVisible(bool visible) override { ShowCursor(visible ? TRUE : FALSE); }

  bool OpenScreens(TShow& show) override {
    show_ = &show;
    // The show has no task-bar entry because a hidden window of its own owns it: the system
    // lists no owned window there. A tool window (WS_EX_TOOLWINDOW) would be left off the task
    // bar too, but window managers never give it the keyboard, and then no key could end the
    // show.
    owner_ = Win32Window::Create(0, WS_POPUP, L"", RECT{0, 0, 0, 0}, nullptr);
    if (!owner_) return false;
    const RECT screen = ShowScreenBounds();
    auto window =
        Win32Window::Create(WS_EX_TOPMOST, WS_POPUP,
                            std::wstring(TFullscreenForm::kCaption.begin(), TFullscreenForm::kCaption.end()).c_str(),
                            screen, owner_->Handle());
    if (!window) return false;
    screens_.push_back(std::make_unique<Win32Screen>(std::move(window), screen));
    for (auto& each : screens_) Route(*each);
    // The hidden owner takes the same: a program that closes every window of the process (as
    // the system's task kill does) must not end the show through it.
    owner_->OnMessage = [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      return OnMessage(*screens_.front(), message, wParam, result);
    };
    // Every input message of the thread reaches the show's filter before it is dispatched, as
    // the input of the screen it is for. System commands and close requests may be sent as well
    // as posted: the windows take them in OnMessage, either way.
    events_.SetFilter([this](const MSG& message) {
      const auto input = FormMessageOf(message.message, message.wParam);
      if (!input || message.message == WM_SYSCOMMAND || message.message == WM_CLOSE) return false;
      bool handled = false;
      show_->Input(ScreenOf(message.hwnd), *input, handled);
      return handled;
    });
    for (auto& each : screens_) show.AddScreen(*each);
    return true;
  }

  void ShowScreens() override {
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);
    for (auto& each : screens_) ShowWindow(each->Win32().Handle(), SW_SHOW);
    HWND first = screens_.front()->Win32().Handle();
    SetForegroundWindow(first);
    SetFocus(first);
  }

  void StopRouting() override {
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
    events_.SetFilter({});
    for (auto& each : screens_) {
      each->Win32().OnMessage = {};
      each->Win32().OnDestroyed = {};
    }
    if (owner_) owner_->OnMessage = {};
    show_ = nullptr;
  }

  void CloseScreens() override {
    screens_.clear();
    owner_.reset();
  }

 private:
  void Route(Win32Screen& screen) {
    screen.Win32().OnMessage = [this, &screen](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      return OnMessage(screen, message, wParam, result);
    };
    screen.Win32().OnDestroyed = [this] {
      if (show_) show_->Close();
    };
  }

  Win32Screen& ScreenOf(HWND window) {
    for (auto& each : screens_) {
      if (each->Win32().Handle() == window) return *each;
    }
    return *screens_.front();
  }

  bool OnMessage(Win32Screen& screen, UINT message, WPARAM wParam, LRESULT& result) {
    result = 0;
    if (!show_) return false;
    switch (message) {
      case WM_SYSCOMMAND:
      case WM_CLOSE: {
        // A close request (the system menu's close, Alt+F4, a window manager's close, another
        // program's WM_CLOSE) ends the show only as the exit rules and the password allow.
        bool handled = false;
        show_->Input(screen, *FormMessageOf(message, wParam), handled);
        return handled;
      }
      case WM_SYSKEYDOWN:
        // Alt+F4 went through the exit rules as the key it is: the system's default would turn
        // it into a close request and ask for the password a second time.
        return wParam == VK_F4;
      case WM_QUERYENDSESSION:
        result = TRUE;  // the show never holds up the end of the session
        return true;
      case WM_ENDSESSION:
        // The system's own end is no request: the show ends without asking.
        if (wParam) show_->Close();
        return true;
      default:
        return false;
    }
  }

  Win32EventSource events_;
  std::unique_ptr<Win32Window> owner_;
  std::vector<std::unique_ptr<Win32Screen>> screens_;
  TShow* show_ = nullptr;
};

}  // namespace

bool RunFullscreenShowWin32() {
  Win32ShowBackend backend;
  return RunShow(backend);
}

}  // namespace tavrel
