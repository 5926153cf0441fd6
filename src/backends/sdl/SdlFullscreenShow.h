// The full-screen show window on SDL, hosting TFullscreenForm.
//
// With host 0: a borderless, always-on-top window over the whole screen (the display the pointer
// is on). Every input event goes through the form's message filter; a close request from the
// desktop closes the form as the user's exit would.
// With a host window (an X11 window id from a screen-saver daemon or a locker, or the root
// window): the show draws straight into it, fills it and follows its size; no input reaches the
// form, the cursor is the host's, and the host ends the program (SIGTERM) or destroys its window.
// Either way the show ends when its window is destroyed. Returns false when SDL cannot open a
// display here, or the host window does not exist.
#pragma once

#include <cstdint>

namespace tavrel {

bool RunFullscreenShowSdl(std::int32_t hostWindow);

}  // namespace tavrel
