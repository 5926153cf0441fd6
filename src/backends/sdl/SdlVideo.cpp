#include "backends/sdl/SdlVideo.h"

#include <SDL.h>

#include <iostream>

#include "backends/sdl/X11Support.h"

namespace tavrel {

std::unique_ptr<SdlVideo> SdlVideo::Open(const SdlVideoOptions& options) {
  // A window surface in plain shared memory: small updates cost only their own pixels.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A full-screen show stays up while a dialog (or another program) takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL keeps the desktop's screen saver from starting while a window of ours is up: the show
  // swallows the system's request to start a screen saver this way.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, options.allowScreenSaver ? "1" : "0");
  if (options.forceX11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Xlib must not end the process when a window we draw into goes away.
  InstallX11ErrorRecorder();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "tavrel: SDL cannot open a display: " << SDL_GetError() << "\n";
    return nullptr;
  }
  return std::unique_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

}  // namespace tavrel
