/*
 * Shows the preview form in an SDL window, either its own or one wrapped around an existing X11
 * host window, and runs the application's loop until the window closes, a quit arrives or the host
 * disappears. The event handler passes window events to the form's window and checks on the host
 * throughout the loop.
 */
#include "platform/sdl/SdlPreview.h"

#include <SDL.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "platform/runtime/RealApplication.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/X11Support.h"
#include "screens/PreviewFormP.h"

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
    // The id goes through 32 unsigned bits, so -1 becomes 4294967295 rather than a sign-extended
    // pointer.
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(
        static_cast<std::uint32_t>(hostWindow))));
  }
  const Rect r = TPreviewForm::kDesignedBounds;
  return SDL_CreateWindow(std::string(TPreviewForm::kCaption).c_str(), r.Left, r.Top, r.width(), r.height(),
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

}  // namespace

// Returns false only when video cannot open or a window of its own cannot be made; a missing host,
// or one that cannot be wrapped, gives true.
bool RunPreviewSdl(std::int32_t hostWindow) {
  const std::int64_t hostId = static_cast<std::uint32_t>(hostWindow);
  if (hostWindow != 0 && !X11WindowExists(hostId)) {
    std::cerr << "tavrel: the preview's host window " << hostId << " does not exist on this display\n";
    return true;  // nothing to show in; the program ends
  }
  auto video = SdlVideo::Open({.forceX11 = hostWindow != 0, .allowScreenSaver = true});
  if (!video) return false;
  SDL_Window* sdlWindow = MakeWindow(hostWindow);
  if (!sdlWindow) {
    std::cerr << "tavrel: the preview window cannot be made: " << SDL_GetError() << "\n";
    return hostWindow != 0;
  }

  // Declared outside the block so that it outlives app, which holds its address; the block's
  // locals are destroyed in reverse order, form first and app last.
  SdlEventSource events;
  {
    RealApplication app(&events);
    SdlWindow window(sdlWindow);
    if (hostWindow != 0) X11WatchForeignWindow(sdlWindow, hostId);
    // hostGone asks whether the host still exists only once the X11 error count has moved past
    // this snapshot.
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
    // The handler refers to app, window and form, which are destroyed at the block's end, so it is
    // cleared before that.
    events.SetHandler({});
  }
  return true;
}

}  // namespace tavrel
