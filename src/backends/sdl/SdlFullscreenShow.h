// The full-screen show on SDL: the backend of the one show sequence (screens/ShowSequence.h).
//
// With host 0: a borderless, always-on-top window over every monitor SDL reports, each with its
// own stage at the monitor's size, in one show. Every input event goes through the show's message
// filter as the input of the window it came to; a close request from the desktop closes the show
// as the user's exit would. A monitor plugged in during the show gets its window at once, one
// unplugged takes its window along, and the show goes on (SDL's display events).
// With a host window (an X11 window id from a screen-saver daemon or a locker, or the root
// window): the show draws straight into it, fills it and follows its size; no input reaches the
// show, the cursor is the host's, and the host ends the program (SIGTERM) or destroys its window.
// Either way the show ends when one of its windows is destroyed by someone else. Returns false
// when SDL cannot open a display here, or the host window does not exist.
#pragma once

#include <cstdint>

namespace tavrel {

bool RunFullscreenShowSdl(std::int32_t hostWindow);

}  // namespace tavrel
