// The media control on Windows: one sound file at a time through the system's media control
// interface (MCI, mciSendString), which picks the device from the file's extension (WAV through
// the wave audio device, MIDI through the sequencer, MP3 and the rest through the system's media
// framework). Each control owns a hidden message-only window, made on the main thread, to which
// MCI sends its end-of-track notice (MM_MCINOTIFY); the application's message loop delivers it.
#pragma once

#include <memory>

#include "music/MediaControl.h"

namespace tavrel {

std::unique_ptr<MediaControl> MakeMciMediaControl();

}  // namespace tavrel
