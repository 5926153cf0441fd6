#include "backends/sdl/SdlFullscreenShow.h"

#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "music/MusicPlaylist.h"
#include "platform/runtime/RealApplication.h"
#include "backends/sdl/MediaControlSdl.h"
#include "backends/sdl/SdlEventSource.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/sdl/X11Support.h"
#include "screens/FullscreenForm.h"
#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

class SdlFullscreenHost final : public FullscreenFormHost {
 public:
  // `hosted`: the window belongs to a screen-saver host, which sizes it, places it and owns its
  // input and cursor; the show only draws in it.
  SdlFullscreenHost(SdlWindow& window, bool hosted) : window_(window), hosted_(hosted) {}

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
  void Hide() override {
    // Hiding a destroyed window would wait for ever for its unmap.
    if (!hosted_ && !gone_) SDL_HideWindow(window_.Handle());
  }
  // The window was destroyed under us: nothing may wait on it any more.
  void WindowGone() { gone_ = true; }
  bool IsGone() const { return gone_; }
  void SetCursorVisible(bool visible) override {
    if (!hosted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

 private:
  SdlWindow& window_;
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

  SDL_Window* sdlWindow = MakeShowWindow(hosted ? hostId : 0);
  if (!sdlWindow) {
    std::cerr << "tavrel: the show's window cannot be made: " << SDL_GetError() << "\n";
    return false;
  }
  if (!WindowCanBeDrawn(sdlWindow, "the show's window")) {
    if (!hosted) SDL_DestroyWindow(sdlWindow);
    return false;
  }
  // As in the preview: SDL's wake-ups go to the window it made last, and an event sent to a
  // foreign window reaches its owner, not us. A hidden window of our own receives them.
  SDL_Window* wakeWindow = hosted ? SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN) : nullptr;

  SdlEventSource events;
  UseSdlMediaControl();
  {
    RealApplication app(&events);
    {
      SdlWindow window(sdlWindow);
      SdlFullscreenHost host(window, hosted);
      // The window whose end ends the show: the host's, or our own when something else destroys it.
      const std::int64_t watched = hosted ? hostId : X11WindowOf(sdlWindow);
      if (hosted) X11WatchForeignWindow(sdlWindow, hostId);
      const std::uint64_t errorsBefore = X11WindowErrors();
      const auto windowGone = [&] {
        return watched != 0 && X11WindowErrors() != errorsBefore && !X11WindowExists(watched);
      };
      if (!hosted) {
        SetTopmostHandler([&window](std::int32_t id, bool on) {
          if (static_cast<std::uint32_t>(id) == window.Id())
            SDL_SetWindowAlwaysOnTop(window.Handle(), on ? SDL_TRUE : SDL_FALSE);
        });
      }
      TFullscreenForm form(host, app);
      events.SetHandler([&](const SDL_Event& event) {
        if (watched != 0 && X11IsDestroyOf(event, watched)) {
          host.WindowGone();
          form.Close();
          return;
        }
        if (const auto message = FormMessageOf(event)) {
          // A host's window takes no input from us: the host decides when the show ends.
          if (hosted) return;
          bool handled = false;
          form.ApplicationEventsMessage(*message, handled);
          return;  // the stage takes no input of its own
        }
        if (event.type == SDL_QUIT) {
          form.Close();
        } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window.Id()) {
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            form.Close();
          } else {
            window.HandleWindowEvent(event.window);
          }
        }
        if (windowGone()) {
          host.WindowGone();
          form.Close();
        }
      });
      if (!hosted) {
        SDL_ShowWindow(sdlWindow);
        SDL_RaiseWindow(sdlWindow);
      }
      form.FormShow();
      if (hosted) {
        window.Invalidate(window.ClientRect());
        window.Update();
      }
      if (!windowGone()) app.Run();
      events.SetHandler({});
      SetTopmostHandler({});
      if (host.IsGone() && !hosted) {
        window.Abandon();
        video->Abandon();
      }
    }
    FreeMusicPlayers();
  }
  if (wakeWindow) SDL_DestroyWindow(wakeWindow);
  return true;
}

}  // namespace tavrel
