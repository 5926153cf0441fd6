#include "backends/sdl/SdlFullscreenShow.h"

#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/MediaControlSdl.h"
#include "backends/sdl/SdlEventSource.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/sdl/X11Support.h"
#include "screens/Show.h"
#include "screens/ShowScreens.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

// One window of the show.
class SdlScreen final : public FullscreenFormHost {
 public:
  // `hosted`: the window belongs to a screen-saver host, which sizes it, places it and owns its
  // input and cursor; the show only draws in it. `place`: the monitor it covers. `watched`: the
  // X11 window whose end ends the show (0 where there is none to watch).
  SdlScreen(SDL_Window* window, bool hosted, Rect place, std::int64_t watched)
      : window_(window), hosted_(hosted), place_(place), watched_(watched) {}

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
  const Rect& Place() const { return place_; }
  std::int64_t Watched() const { return watched_; }
  // The window was destroyed under us: nothing may wait on it any more.
  void WindowGone() { gone_ = true; }
  bool IsGone() const { return gone_; }

 private:
  SdlWindow window_;
  bool hosted_;
  Rect place_;
  std::int64_t watched_;
  bool gone_ = false;
};

bool VideoDriverIs(std::string_view name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == name;
}

// The monitors as places on the desktop, the main monitor first: on X11 as RandR reports them,
// elsewhere as SDL does.
std::vector<Rect> Monitors() {
  std::vector<Rect> monitors;
  if (VideoDriverIs("x11") && X11Monitors(monitors) && !monitors.empty()) return monitors;
  monitors.clear();
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0) monitors.push_back(Rect{r.x, r.y, r.x + r.w, r.y + r.h});
  }
  return monitors;
}

// The show on SDL: a window on every monitor (or the host's window), and the routing of SDL's
// events to the show.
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
    if (hosted_) {
      if (!OpenHostsWindow()) return false;
    } else {
      for (const Rect& monitor : CompareScreens({}, Monitors()).Added) OpenScreen(monitor);
      if (screens_.empty()) return false;
    }
    if (!hosted_) X11WatchMonitors(screens_.front()->Sdl().Handle());
    errorsBefore_ = X11WindowErrors();
    show_ = &show;
    for (auto& screen : screens_) show.AddScreen(*screen);
    events_.SetHandler([this](const SDL_Event& event) { Route(event); });
    return true;
  }

  void ShowScreens() override {
    if (hosted_) return;
    for (auto& screen : screens_) SDL_ShowWindow(screen->Sdl().Handle());
    // The main monitor's window takes the keyboard.
    SDL_RaiseWindow(screens_.front()->Sdl().Handle());
  }

  void ShowStarted() override {
    if (hosted_) {
      SdlWindow& window = screens_.front()->Sdl();
      window.Invalidate(window.ClientRect());
      window.Update();
    }
    CloseIfAWindowWentAway();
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
  bool OpenHostsWindow() {
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(hostId_)));
    if (!window) {
      std::cerr << "tavrel: the show's window cannot be made: " << SDL_GetError() << "\n";
      return false;
    }
    if (!WindowCanBeDrawn(window, "the show's window")) return false;
    // As in the preview: SDL's wake-ups go to the window it made last, and an event sent to a
    // foreign window reaches its owner, not us. A hidden window of our own receives them.
    wakeWindow_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    X11WatchForeignWindow(window, hostId_);
    screens_.push_back(std::make_unique<SdlScreen>(window, true, Rect{}, hostId_));
    return true;
  }

  // A window of our own over `monitor`; null when it cannot be made or drawn on.
  SdlScreen* OpenScreen(const Rect& monitor) {
    SDL_Window* window = SDL_CreateWindow(std::string(TFullscreenForm::kCaption).c_str(), monitor.Left, monitor.Top,
                                          monitor.width(), monitor.height(),
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                                              SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) {
      std::cerr << "tavrel: the show's window cannot be made: " << SDL_GetError() << "\n";
      return nullptr;
    }
    if (!WindowCanBeDrawn(window, "the show's window")) {
      SDL_DestroyWindow(window);
      return nullptr;
    }
    // Our own window too ends the show when something else destroys it.
    screens_.push_back(std::make_unique<SdlScreen>(window, false, monitor, X11WindowOf(window)));
    return screens_.back().get();
  }

  // The monitors changed: a new one gets a window and a stage of its own at once, one that went
  // takes its stage and window with it, and the show goes on. New screens come first, so a
  // monitor that only changed its size never leaves the show without a screen.
  void FollowMonitors() {
    if (hosted_ || !show_ || show_->Closed()) return;
    std::vector<Rect> covered;
    for (const auto& screen : screens_) covered.push_back(screen->Place());
    const ScreenChanges changes = CompareScreens(covered, Monitors());
    std::vector<SdlScreen*> gone;
    for (const std::size_t index : changes.Gone) gone.push_back(screens_[index].get());
    for (const Rect& monitor : changes.Added) {
      if (SdlScreen* screen = OpenScreen(monitor)) {
        SDL_ShowWindow(screen->Sdl().Handle());
        show_->AddScreen(*screen);
      }
    }
    for (SdlScreen* screen : gone) {
      show_->RemoveScreen(*screen);
      std::erase_if(screens_, [screen](const auto& each) { return each.get() == screen; });
    }
    if (!gone.empty() && VideoDriverIs("wayland")) ShowAgainWhereMonitorsAre();
  }

  // A Wayland compositor with workspaces of its own on every output (sway's) moves the workspaces
  // of an output that went to one that stays, and there shows the one that had the keyboard: when
  // that was the window of the monitor that went, the monitor that stays shows an empty workspace,
  // the desktop, while its window of the show waits on a workspace no longer shown. Nothing tells
  // a client what is shown; a full-screen window mapped again is put by the compositor on what its
  // output shows now. The main monitor's window comes last, as the window a compositor gives the
  // keyboard to when it gives it to the window mapped last.
  void ShowAgainWhereMonitorsAre() {
    for (auto screen = screens_.rbegin(); screen != screens_.rend(); ++screen) {
      SDL_HideWindow((*screen)->Sdl().Handle());
      SDL_ShowWindow((*screen)->Sdl().Handle());
    }
    if (!screens_.empty()) SDL_RaiseWindow(screens_.front()->Sdl().Handle());
  }

  // One of our windows, or the host's, was destroyed by someone else: the show ends at once.
  void Gone(SdlScreen& screen) {
    screen.WindowGone();
    show_->Close();
  }

  // X11 reports a window's end only when we ask; the errors of requests on it tell us to ask.
  void CloseIfAWindowWentAway() {
    if (!show_ || X11WindowErrors() == errorsBefore_) return;
    for (auto& screen : screens_) {
      if (screen->Watched() != 0 && !X11WindowExists(screen->Watched())) {
        Gone(*screen);
        return;
      }
    }
  }

  SdlScreen* ScreenOfWindow(std::uint32_t id) {
    for (auto& screen : screens_) {
      if (screen->Sdl().Id() == id) return screen.get();
    }
    return nullptr;
  }

  void Route(const SDL_Event& event) {
    if (!show_) return;
    for (auto& screen : screens_) {
      if (screen->Watched() != 0 && X11IsDestroyOf(event, screen->Watched())) {
        Gone(*screen);
        return;
      }
    }
    if (const auto message = FormMessageOf(event)) {
      // A host's window takes no input from us: the host decides when the show ends.
      if (hosted_) return;
      // Keys go to the window with the keyboard, the mouse's to the window under it; an event
      // of no window of ours is the main monitor's.
      SdlScreen* screen = ScreenOfWindow(EventWindowId(event));
      bool handled = false;
      show_->Input(screen ? *screen : *screens_.front(), *message, handled);
      return;  // the stage takes no input of its own
    }
    if (event.type == SDL_QUIT) {
      show_->Close();
    } else if (event.type == SDL_DISPLAYEVENT || X11IsMonitorChange(event)) {
      FollowMonitors();
    } else if (event.type == SDL_WINDOWEVENT) {
      if (SdlScreen* screen = ScreenOfWindow(event.window.windowID)) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          show_->Close();
        } else {
          screen->Sdl().HandleWindowEvent(event.window);
        }
      }
    }
    CloseIfAWindowWentAway();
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
