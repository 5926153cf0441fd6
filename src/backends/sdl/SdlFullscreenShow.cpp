#include "backends/sdl/SdlFullscreenShow.h"

#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/MediaControlSdl.h"
#include "backends/sdl/SdlEventSource.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/sdl/X11Support.h"
#include "screens/Show.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

// One window of the show.
class SdlScreen final : public FullscreenFormHost {
 public:
  // `hosted`: the window belongs to a screen-saver host, which sizes it, places it and owns its
  // input and cursor; the show only draws in it.
  SdlScreen(SDL_Window* window, bool hosted) : window_(window), hosted_(hosted) {}

  Window& Surface() override { return window_; }
  std::int32_t Handle() const override { return static_cast<std::int32_t>(window_.Id()); }
  bool Visible() const override { return hosted_ || (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_SHOWN) != 0; }
  void MakeBorderlessFullScreen() override {
    if (hosted_) return;
    SDL_SetWindowBordered(window_.Handle(), SDL_FALSE);
    if (!(SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
      SDL_SetWindowFullscreen(window_.Handle(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  }
  void SetTopmost(bool on) override {
    if (!hosted_) SDL_SetWindowAlwaysOnTop(window_.Handle(), on ? SDL_TRUE : SDL_FALSE);
  }
  void Hide() override {
    // Hiding a destroyed window would wait for ever for its unmap.
    if (!hosted_ && !gone_) SDL_HideWindow(window_.Handle());
  }

  SdlWindow& Sdl() { return window_; }
  // The window was destroyed under us: nothing may wait on it any more.
  void WindowGone() { gone_ = true; }
  bool IsGone() const { return gone_; }

 private:
  SdlWindow window_;
  bool hosted_;
  bool gone_ = false;
};

// The screen the show covers: the one the pointer is on, else the first.
SDL_Rect ShowScreenBounds() {
  SDL_Rect bounds{0, 0, 1024, 768};
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  const int screens = SDL_GetNumVideoDisplays();
  int chosen = 0;
  for (int i = 0; i < screens; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) chosen = i;
  }
  SDL_GetDisplayBounds(chosen, &bounds);
  return bounds;
}

SDL_Window* MakeShowWindow(std::int64_t hostId) {
  if (hostId != 0) return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(hostId)));
  const SDL_Rect screen = ShowScreenBounds();
  return SDL_CreateWindow(std::string(TFullscreenForm::kCaption).c_str(), screen.x, screen.y, screen.w, screen.h,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                              SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The show on SDL: its windows, and the routing of SDL's events to the show.
class SdlShowBackend final : public ShowBackend {
 public:
  // `hostId` 0: windows of our own; otherwise the host's window the show draws in.
  SdlShowBackend(SdlVideo& video, std::int64_t hostId) : video_(video), hostId_(hostId), hosted_(hostId != 0) {}
  ~SdlShowBackend() override {
    if (wakeWindow_) SDL_DestroyWindow(wakeWindow_);
  }

  EventSource& Events() override { return events_; }
  MediaControlFactory MediaControls() override { return &MakeSdlMediaControl; }

  bool OpenScreens(TShow& show) override {
    SDL_Window* sdlWindow = MakeShowWindow(hostId_);
    if (!sdlWindow) {
      std::cerr << "tavrel: the show's window cannot be made: " << SDL_GetError() << "\n";
      return false;
    }
    if (!WindowCanBeDrawn(sdlWindow, "the show's window")) {
      if (!hosted_) SDL_DestroyWindow(sdlWindow);
      return false;
    }
    // As in the preview: SDL's wake-ups go to the window it made last, and an event sent to a
    // foreign window reaches its owner, not us. A hidden window of our own receives them.
    if (hosted_) wakeWindow_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    screens_.push_back(std::make_unique<SdlScreen>(sdlWindow, hosted_));
    // The window whose end ends the show: the host's, or our own when something else destroys it.
    watched_ = hosted_ ? hostId_ : X11WindowOf(sdlWindow);
    if (hosted_) X11WatchForeignWindow(sdlWindow, hostId_);
    errorsBefore_ = X11WindowErrors();
    show_ = &show;
    show.AddScreen(*screens_.front());
    events_.SetHandler([this](const SDL_Event& event) { Route(event); });
    return true;
  }

  void ShowScreens() override {
    if (hosted_) return;
    for (auto& screen : screens_) {
      SDL_ShowWindow(screen->Sdl().Handle());
      SDL_RaiseWindow(screen->Sdl().Handle());
    }
  }

  void ShowStarted() override {
    if (hosted_) {
      SdlWindow& window = screens_.front()->Sdl();
      window.Invalidate(window.ClientRect());
      window.Update();
    }
    if (WindowGone()) Gone();
  }

  void StopRouting() override {
    events_.SetHandler({});
    show_ = nullptr;
  }

  void CloseScreens() override {
    for (auto& screen : screens_) {
      if (screen->IsGone() && !hosted_) {
        screen->Sdl().Abandon();
        video_.Abandon();
      }
    }
    screens_.clear();
  }

  void SetCursorVisible(bool visible) override {
    if (!hosted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

 private:
  bool WindowGone() const { return watched_ != 0 && X11WindowErrors() != errorsBefore_ && !X11WindowExists(watched_); }

  // The watched window was destroyed by someone else: the show ends at once.
  void Gone() {
    screens_.front()->WindowGone();
    show_->Close();
  }

  SdlScreen* ScreenOfWindow(std::uint32_t id) {
    for (auto& screen : screens_) {
      if (screen->Sdl().Id() == id) return screen.get();
    }
    return nullptr;
  }

  void Route(const SDL_Event& event) {
    if (!show_) return;
    if (watched_ != 0 && X11IsDestroyOf(event, watched_)) {
      Gone();
      return;
    }
    if (const auto message = FormMessageOf(event)) {
      // A host's window takes no input from us: the host decides when the show ends.
      if (hosted_) return;
      // Keys go to the window with the keyboard, the mouse's to the window under it; an event
      // of no window of ours is the first screen's.
      SdlScreen* screen = ScreenOfWindow(EventWindowId(event));
      bool handled = false;
      show_->Input(screen ? *screen : *screens_.front(), *message, handled);
      return;  // the stage takes no input of its own
    }
    if (event.type == SDL_QUIT) {
      show_->Close();
    } else if (event.type == SDL_WINDOWEVENT) {
      if (SdlScreen* screen = ScreenOfWindow(event.window.windowID)) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          show_->Close();
        } else {
          screen->Sdl().HandleWindowEvent(event.window);
        }
      }
    }
    if (WindowGone()) Gone();
  }

  static std::uint32_t EventWindowId(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return event.key.windowID;
      case SDL_MOUSEMOTION:
        return event.motion.windowID;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
      case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
      default:
        return 0;
    }
  }

  SdlVideo& video_;
  std::int64_t hostId_;
  bool hosted_;
  SdlEventSource events_;
  std::vector<std::unique_ptr<SdlScreen>> screens_;
  SDL_Window* wakeWindow_ = nullptr;
  TShow* show_ = nullptr;
  std::int64_t watched_ = 0;
  std::uint64_t errorsBefore_ = 0;
};

}  // namespace

bool RunFullscreenShowSdl(std::int32_t hostWindow) {
  const bool hosted = hostWindow != 0;
  const std::int64_t hostId = static_cast<std::uint32_t>(hostWindow);
  if (hosted && !X11WindowExists(hostId)) {
    std::cerr << "tavrel: the show's host window " << hostId << " does not exist on this display\n";
    return false;
  }
  auto video = SdlVideo::Open({.forceX11 = hosted});
  if (!video) return false;
  SdlShowBackend backend(*video, hosted ? hostId : 0);
  return RunShow(backend);
}

}  // namespace tavrel
