#include "backends/win32/Win32FullscreenShow.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/MediaControlMci.h"
#include "backends/win32/Win32EventSource.h"
#include "backends/win32/Win32Input.h"
#include "backends/win32/Win32Window.h"
#include "platform/system/Library.h"
#include "screens/Show.h"
#include "screens/ShowScreens.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

HWND WindowOf(std::int32_t handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }
std::int32_t HandleOf(HWND window) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)); }

// One window of the show: a top-most popup over its monitor.
class Win32Screen final : public FullscreenFormHost {
 public:
  Win32Screen(std::unique_ptr<Win32Window> window, const Rect& place)
      : window_(std::move(window)), place_(place), screen_{place.Left, place.Top, place.Right, place.Bottom} {}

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
  const Rect& Place() const { return place_; }

 private:
  std::unique_ptr<Win32Window> window_;
  Rect place_;
  RECT screen_;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    auto& monitors = *reinterpret_cast<std::vector<Rect>*>(list);
    const Rect place{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    // The main monitor first: it takes the keyboard, and its show starts first.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
      monitors.insert(monitors.begin(), place);
    else
      monitors.push_back(place);
  }
  return TRUE;
}

// Every monitor of the virtual screen, the main one first.
std::vector<Rect> Monitors() {
  std::vector<Rect> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) monitors.push_back(Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  return monitors;
}

// Posted to the hidden owner when the monitors changed, so that windows are made and destroyed
// outside the window procedure that heard of it.
constexpr UINT kFollowMonitors = WM_APP + 1;
// The hidden owner's timer that looks at the monitors once a second: Wine (8) changes the list
// of monitors without sending WM_DISPLAYCHANGE, so a monitor switched off or on would otherwise
// be missed there. Looking costs one EnumDisplayMonitors and a comparison.
constexpr UINT_PTR kMonitorCheckTimer = 1;
constexpr UINT kMonitorCheckMs = 1000;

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
  if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, text, sizeof number);
    value = static_cast<long>(number);
  } else if (type == REG_SZ) {
    value = wcstol(text, nullptr, 10);
  }
  if (value == 0) return true;
  // Only the system folder's copy: a PASSWORD.CPL beside the saver, or anywhere else on the
  // search path, is never the one asked.
  const LibraryHandle library = OpenSystemLibrary("PASSWORD.CPL");
  if (!library) return true;
  using Verify = BOOL(WINAPI*)(HWND);
  auto verify = reinterpret_cast<Verify>(FindSymbol(library, "VerifyScreenSavePwd"));
  const bool passed = verify ? verify(WindowOf(window)) != FALSE : true;
  CloseLibrary(library);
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
    for (const Rect& monitor : CompareScreens({}, Monitors()).Added) OpenScreen(monitor);
    if (screens_.empty()) return false;
    // The hidden owner takes the same: a program that closes every window of the process (as
    // the system's task kill does) must not end the show through it. It also hears of monitors
    // that come and go, and follows them outside the procedure that heard of it.
    owner_->OnMessage = [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      if (message == kFollowMonitors || (message == WM_TIMER && wParam == kMonitorCheckTimer)) {
        result = 0;
        FollowMonitors();
        return true;
      }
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
    SetTimer(owner_->Handle(), kMonitorCheckTimer, kMonitorCheckMs, nullptr);
    for (auto& each : screens_) ShowWindow(each->Win32().Handle(), SW_SHOW);
    // The main monitor's window takes the keyboard.
    HWND first = screens_.front()->Win32().Handle();
    SetForegroundWindow(first);
    SetFocus(first);
  }

  void StopRouting() override {
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
    if (owner_) KillTimer(owner_->Handle(), kMonitorCheckTimer);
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
  // A window of the show over `monitor`, routed to the show; null when it cannot be made.
  Win32Screen* OpenScreen(const Rect& monitor) {
    auto window =
        Win32Window::Create(WS_EX_TOPMOST, WS_POPUP,
                            std::wstring(TFullscreenForm::kCaption.begin(), TFullscreenForm::kCaption.end()).c_str(),
                            RECT{monitor.Left, monitor.Top, monitor.Right, monitor.Bottom}, owner_->Handle());
    if (!window) return nullptr;
    // A change of the monitor's scale keeps its pixels: the window covers the monitor again
    // instead of taking the system's rectangle, which grows it by the change of scale.
    window->CoversMonitor = true;
    screens_.push_back(std::make_unique<Win32Screen>(std::move(window), monitor));
    Route(*screens_.back());
    return screens_.back().get();
  }

  // The monitors changed: a new one gets a window and a stage of its own at once, one that went
  // takes its stage and window with it, and the show goes on. New screens come first, so a
  // monitor that only changed its size never leaves the show without a screen.
  void FollowMonitors() {
    if (!show_ || show_->Closed()) return;
    std::vector<Rect> covered;
    for (const auto& each : screens_) covered.push_back(each->Place());
    const ScreenChanges changes = CompareScreens(covered, Monitors());
    std::vector<Win32Screen*> gone;
    for (const std::size_t index : changes.Gone) gone.push_back(screens_[index].get());
    for (const Rect& monitor : changes.Added) {
      if (Win32Screen* screen = OpenScreen(monitor)) {
        ShowWindow(screen->Win32().Handle(), SW_SHOWNOACTIVATE);
        show_->AddScreen(*screen);
      }
    }
    for (Win32Screen* screen : gone) {
      show_->RemoveScreen(*screen);
      // Destroyed by us: its end is no reason to end the show.
      screen->Win32().OnDestroyed = {};
      screen->Win32().OnMessage = {};
      std::erase_if(screens_, [screen](const auto& each) { return each.get() == screen; });
    }
  }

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
      case WM_DISPLAYCHANGE:
        // A monitor came, went, or changed its size or place.
        PostMessageW(owner_->Handle(), kFollowMonitors, 0, 0);
        return false;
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
