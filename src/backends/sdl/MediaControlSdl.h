// The media control on SDL2_mixer. One mixer music stream plays at a time, process-wide; the
// audio output is opened on the first Open and kept. SDL_mixer reports the end of a track on its
// audio thread; the notice is posted to the main loop and dropped there when the track was
// stopped, closed or replaced in the meantime.
#pragma once

#include "music/MediaControl.h"

namespace tavrel {

std::unique_ptr<MediaControl> MakeSdlMediaControl();

}  // namespace tavrel
