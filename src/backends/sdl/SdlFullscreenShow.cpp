#include "backends/sdl/SdlFullscreenShow.h"

#include <SDL.h>

#include <iostream>
#include <string>

#include "music/MusicPlaylist.h"
#include "platform/runtime/RealApplication.h"
#include "backends/sdl/MediaControlSdl.h"
#include "backends/sdl/SdlEventSource.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/SdlWindow.h"
#include "screens/FullscreenForm.h"
#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

class SdlFullscreenHost final : public FullscreenFormHost {
 public:
  explicit SdlFullscreenHost(SdlWindow& window) : window_(window) {}

  Window& Surface() override { return window_; }
  std::int32_t Handle() const override { return static_cast<std::int32_t>(window_.Id()); }
  bool Visible() const override { return (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_SHOWN) != 0; }
  void MakeBorderlessFullScreen() override {
    SDL_SetWindowBordered(window_.Handle(), SDL_FALSE);
    if (!(SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
      SDL_SetWindowFullscreen(window_.Handle(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  }
  void Hide() override { SDL_HideWindow(window_.Handle()); }
  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

 private:
  SdlWindow& window_;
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

}  // namespace

bool RunFullscreenShowSdl() {
  auto video = SdlVideo::Open({});
  if (!video) return false;

  const SDL_Rect screen = ShowScreenBounds();
  SDL_Window* sdlWindow =
      SDL_CreateWindow(std::string(TFullscreenForm::kCaption).c_str(), screen.x, screen.y, screen.w, screen.h,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                           SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!sdlWindow) {
    std::cerr << "tavrel: the full-screen window cannot be made: " << SDL_GetError() << "\n";
    return false;
  }

  SdlEventSource events;
  UseSdlMediaControl();
  {
    RealApplication app(&events);
    {
      SdlWindow window(sdlWindow);
      SdlFullscreenHost host(window);
      SetTopmostHandler([&window](std::int32_t id, bool on) {
        if (static_cast<std::uint32_t>(id) == window.Id())
          SDL_SetWindowAlwaysOnTop(window.Handle(), on ? SDL_TRUE : SDL_FALSE);
      });
      TFullscreenForm form(host, app);
      events.SetHandler([&](const SDL_Event& event) {
        if (const auto message = FormMessageOf(event)) {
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
      });
      SDL_ShowWindow(sdlWindow);
      SDL_RaiseWindow(sdlWindow);
      form.FormShow();
      app.Run();
      events.SetHandler({});
      SetTopmostHandler({});
    }
    FreeMusicPlayers();
  }
  return true;
}

}  // namespace tavrel
