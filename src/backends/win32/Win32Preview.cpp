/*
 * Runs the saver's preview as a Win32 window. With a host handle it is a child that fills the
 * host's client area; without one it is a top-level window of the designed bounds. RunPreviewWin32
 * makes the window and routes its destruction and WM_CLOSE to the application's Quit. It starts a
 * timer that resizes the child to the host and quits once the host is gone, then runs the loop
 * while TPreviewForm draws through Win32PreviewHost. The window's handlers are cleared before the
 * application goes away.
 */
#include "backends/win32/Win32Preview.h"

#include <windows.h>

#include <string>

#include "backends/win32/Win32EventSource.h"
#include "backends/win32/Win32Window.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Timer.h"
#include "screens/PreviewForm.h"

namespace tavrel {
namespace {

// How often the host's size and existence are looked at: the host tells a child of another
// process nothing about either.
constexpr std::uint32_t kHostWatchInterval = 250;

class Win32PreviewHost final : public PreviewFormHost {
 public:
  Win32PreviewHost(Win32Window& window, HWND host) : window_(window), host_(host) {}
  Window& Surface() override { return window_; }
  Rect HostWindowRect() const override {
    RECT r{};
    GetWindowRect(host_, &r);
    return {r.left, r.top, r.right, r.bottom};
  }

 private:
  Win32Window& window_;
  HWND host_;
};

RECT ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

}  // namespace

bool RunPreviewWin32(std::int32_t hostWindow) {
  HWND host = reinterpret_cast<HWND>(static_cast<std::intptr_t>(hostWindow));
  // A handle that names no window means the host is already gone; returning true ends the program
  // as a normal run, not a failure.
  if (host && !IsWindow(host)) return true;  // nothing to show in; the program ends

  const std::wstring caption(TPreviewForm::kCaption.begin(), TPreviewForm::kCaption.end());
  std::unique_ptr<Win32Window> window;
  if (host) {
    // The host's client rectangle always starts at 0,0, so the child starts out covering it
    // exactly.
    window = Win32Window::Create(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, caption.c_str(), ClientOf(host), host);
  } else {
    const Rect r = TPreviewForm::kDesignedBounds;
    window = Win32Window::Create(0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, caption.c_str(),
                                 RECT{r.Left, r.Top, r.Right, r.Bottom}, nullptr);
  }
  // A hosted preview reports true even when its window cannot be made; only a standalone one
  // reports false.
  if (!window) return host != nullptr;

  Win32EventSource events;
  {
    RealApplication app(&events);
    Win32PreviewHost previewHost(*window, host);
    // Destruction can come from the system destroying the child along with its host; either way it
    // ends the loop.
    window->OnDestroyed = [&app] { app.Quit(); };
    window->OnMessage = [&app](UINT message, WPARAM, LPARAM, LRESULT& result) {
      if (message != WM_CLOSE) return false;
      app.Quit();
      result = 0;
      return true;
    };
    Timer hostWatch(app);
    hostWatch.SetInterval(kHostWatchInterval);
    // GetClientRect starts at 0,0, so right and bottom are the host's width and height. For
    // example, a host resized to 200x150 sets the child to 200x150 at 0,0.
    hostWatch.OnTimer = [&](Timer&) {
      if (!IsWindow(host)) {
        app.Quit();
        return;
      }
      const RECT wanted = ClientOf(host);
      const Rect now = window->ClientRect();
      if (now.width() != wanted.right || now.height() != wanted.bottom)
        SetWindowPos(window->Handle(), nullptr, 0, 0, wanted.right, wanted.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // A standalone window has no host to watch, so the timer only runs when hosted.
    hostWatch.SetEnabled(host != nullptr);
    {
      TPreviewForm form(previewHost, app, hostWindow);
      // The child is made WS_VISIBLE; only the standalone window still has to be shown.
      if (!host) ShowWindow(window->Handle(), SW_SHOW);
      form.FormShow();
      // A full first paint before the loop starts, so the form's picture appears at once.
      window->Invalidate(window->ClientRect());
      window->Update();
      app.Run();
    }
    // The window outlives `app`: the handlers that call Quit must be gone before it is destroyed
    // later.
    window->OnDestroyed = {};
    window->OnMessage = {};
  }
  return true;
}

}  // namespace tavrel
