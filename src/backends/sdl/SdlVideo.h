// SDL's video subsystem for the lifetime of one window: the hints the backend relies on, set
// before SDL starts, and SDL_Quit at the end (which also closes the audio the music opened).
#pragma once

#include <memory>

namespace tavrel {

struct SdlVideoOptions {
  bool forceX11 = false;          // a preview inside a foreign X11 window
  bool allowScreenSaver = false;  // the desktop's own screen saver may start meanwhile
};

class SdlVideo {
 public:
  // Null, with the reason on standard error, when SDL cannot open a display here.
  static std::unique_ptr<SdlVideo> Open(const SdlVideoOptions& options);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlVideo() = default;
};

}  // namespace tavrel
