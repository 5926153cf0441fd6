#include "backends/sdl/SdlPreview.h"

#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "platform/runtime/RealApplication.h"
#include "backends/sdl/SdlEventSource.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/SdlWindow.h"
#include "backends/sdl/X11Support.h"
#include "screens/PreviewForm.h"

namespace tavrel {
namespace {

class SdlPreviewHost final : public PreviewFormHost {
 public:
  explicit SdlPreviewHost(SdlWindow& window) : window_(window) {}
  Window& Surface() override { return window_; }
  Rect HostWindowRect() const override { return window_.ClientRect(); }

 private:
  SdlWindow& window_;
};

SDL_Window* MakeWindow(std::int32_t hostWindow) {
  if (hostWindow != 0) {
    return SDL_CreateWindowFrom(
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(hostWindow))));
  }
  const Rect r = TPreviewForm::kDesignedBounds;
  return SDL_CreateWindow(std::string(TPreviewForm::kCaption).c_str(), r.Left, r.Top, r.width(), r.height(),
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

}  // namespace

bool RunPreviewSdl(std::int32_t hostWindow) {
  const std::int64_t hostId = static_cast<std::uint32_t>(hostWindow);
  if (hostWindow != 0 && !X11WindowExists(hostId)) {
    std::cerr << "tavrel: the preview's host window " << hostId << " does not exist on this display\n";
    return false;  // nothing to show in: the program ends with a failure, as a show for a missing window does
  }
  auto video = SdlVideo::Open({.forceX11 = hostWindow != 0});
  if (!video) return false;
  SDL_Window* sdlWindow = MakeWindow(hostWindow);
  if (!sdlWindow) {
    std::cerr << "tavrel: the preview window cannot be made: " << SDL_GetError() << "\n";
    return hostWindow != 0;
  }
  if (!WindowCanBeDrawn(sdlWindow, "the preview window")) {
    if (hostWindow == 0) SDL_DestroyWindow(sdlWindow);
    return hostWindow != 0;
  }

  // SDL wakes its waiting loop by sending an X event to its most recently made window, and an
  // event sent to a foreign window goes to the program that made it, not to us: the pacing
  // thread's hand-overs would then wait until some other event came. A hidden window of our own,
  // made after the host's, is where those wake-ups go.
  SDL_Window* wakeWindow = hostWindow != 0 ? SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN) : nullptr;
  if (hostWindow != 0 && !wakeWindow) {
    std::cerr << "tavrel: the preview's wake-up window cannot be made: " << SDL_GetError() << "\n";
  }

  SdlEventSource events;
  {
    RealApplication app(&events);
    SdlWindow window(sdlWindow);
    if (hostWindow != 0) X11WatchForeignWindow(sdlWindow, hostId);
    const std::uint64_t errorsBefore = X11WindowErrors();
    SdlPreviewHost host(window);
    TPreviewForm form(host, app, hostWindow);
    const auto hostGone = [&] {
      return hostWindow != 0 && X11WindowErrors() != errorsBefore && !X11WindowExists(hostId);
    };
    events.SetHandler([&](const SDL_Event& event) {
      if (hostWindow != 0 && X11IsDestroyOf(event, hostId)) {
        app.Quit();
      } else if (event.type == SDL_QUIT) {
        app.Quit();
      } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window.Id()) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          app.Quit();
        } else {
          window.HandleWindowEvent(event.window);
        }
      }
      if (hostGone()) app.Quit();
    });
    if (hostWindow == 0) SDL_ShowWindow(sdlWindow);
    form.FormShow();
    window.Invalidate(window.ClientRect());
    window.Update();
    if (!hostGone()) app.Run();
    events.SetHandler({});
  }
  if (wakeWindow) SDL_DestroyWindow(wakeWindow);
  return true;
}

}  // namespace tavrel
