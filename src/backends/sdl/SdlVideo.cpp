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

}  // namespace

std::string SdlVideoRefusal() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); HasScreenlessName(driver)) {
    return std::string("SDL_VIDEODRIVER=") + driver + " draws on no screen; a screen saver needs a real display";
  }
  return {};
}

std::unique_ptr<SdlVideo> SdlVideo::Open(const SdlVideoOptions& options) {
  // SIGTERM and SIGINT are ours (SdlSignals.h): a host ends its saver that way and expects it
  // gone at once, whatever the show is doing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  EndOnSignals();
  // A window surface in plain shared memory: small updates cost only their own pixels.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    std::cerr << "tavrel: SDL's " << SDL_GetCurrentVideoDriver()
              << " video driver draws on no screen; a screen saver needs a real display\n";
    SDL_Quit();
    return nullptr;
  }
  SDL_EnableScreenSaver();
  return std::unique_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() {
  if (!abandoned_) SDL_Quit();
}

}  // namespace tavrel
