// SDL's video subsystem for the lifetime of one window: the hints the backend relies on, set
// before SDL starts, and SDL_Quit at the end (which also closes the audio the music opened).
//
// The saver leaves the desktop's power management alone: SDL's own screen-saver inhibition
// suspends the X screen saver and with it the DPMS timers, so it is switched off. SIGTERM and
// SIGINT end the program within a bounded time (SdlSignals.h).
#pragma once

#include <memory>
#include <string>

namespace tavrel {

struct SdlVideoOptions {
  bool forceX11 = false;  // a show or a preview inside a foreign X11 window
};

// Why SDL cannot show anything here, in one line: no display named in the environment, or a
// video driver without a screen (SDL's "offscreen" and "dummy"); empty when it may try.
std::string SdlVideoRefusal();

class SdlVideo {
 public:
  // Null, with the reason on standard error, when SDL cannot open a display here.
  static std::unique_ptr<SdlVideo> Open(const SdlVideoOptions& options);
  ~SdlVideo();
  // Ends without SDL_Quit: SDL would destroy the windows it still knows, and one destroyed under
  // us makes it wait for ever (see SdlWindow::Abandon). The process ends soon after anyway.
  void Abandon() { abandoned_ = true; }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlVideo() = default;
  bool abandoned_ = false;
};

}  // namespace tavrel
