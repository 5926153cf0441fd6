#include "backends/sdl/SdlVideo.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "backends/sdl/SdlSignals.h"
#include "backends/sdl/X11Support.h"

namespace tavrel {

namespace {

bool HasScreenlessName(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  return name == "offscreen" || name == "dummy";
}

// SDL reads this hint when the first window surface is made, so it is set once the video driver
// is known. On X11 the surface is then plain shared memory: small updates cost only their own
// pixels. Wayland has no such surface in SDL: with the hint at "0" a window never gets a buffer,
// and a Wayland compositor never maps a surface without one, so the show would stay invisible.
// There SdlWindow paints in shared-memory buffers of its own (SdlWindowWayland.h), and SDL's
// choice (a streaming texture of its renderer) stays only for a compositor without sub-surfaces.
void UseFastestWindowSurface() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

std::string SdlVideoRefusal() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (HasScreenlessName(driver)) {
    return std::string("SDL_VIDEODRIVER=") + driver + " draws on no screen; a screen saver needs a real display";
  }
  // With only an X display named, one that does not answer is said as such: SDL would otherwise
  // fall back to a driver that draws on no screen, and the reason would be lost.
  const bool waylandAsked = (wayland && *wayland) || (driver && std::string(driver) == "wayland");
  if (x11 && *x11 && !waylandAsked && !X11DisplayAnswers()) {
    return std::string("the X display DISPLAY=") + x11 + " cannot be reached";
  }
  return {};
}

std::unique_ptr<SdlVideo> SdlVideo::Open(const SdlVideoOptions& options) {
  // SIGTERM and SIGINT are ours (SdlSignals.h): a host ends its saver that way and expects it
  // gone at once, whatever the show is doing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  EndOnSignals();
  // A full-screen show stays up while a dialog (or another program) takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL's inhibition of the desktop's screen saver calls XScreenSaverSuspend, which also stops
  // the DPMS timers: the screen would never power down under a show left running. The show
  // stays on top of everything instead, and the timers keep counting.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (options.forceX11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Xlib must not end the process when a window we draw into goes away.
  InstallX11ErrorRecorder();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "tavrel: SDL cannot open a display: " << SDL_GetError() << "\n";
    return nullptr;
  }
  if (HasScreenlessName(SDL_GetCurrentVideoDriver())) {
    // Not asked for (SdlVideoRefusal turns that away): SDL fell back to it because no display answered.
    std::cerr << "tavrel: no display can be reached (DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
              << ", WAYLAND_DISPLAY=" << (std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "")
              << ")\n";
    SDL_Quit();
    return nullptr;
  }
  UseFastestWindowSurface();
  SDL_EnableScreenSaver();
  return std::unique_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() {
  if (!abandoned_) SDL_Quit();
}

}  // namespace tavrel
