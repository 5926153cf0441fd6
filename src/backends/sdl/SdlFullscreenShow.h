// The full-screen show window on SDL: a borderless, always-on-top window over the whole screen
// (the display the pointer is on), hosting TFullscreenForm. Every input event goes through the
// form's message filter; a close request from the desktop (or SIGTERM/SIGINT, which SDL turns
// into one) closes the form as the user's exit would. Returns false when SDL cannot open a
// display here.
#pragma once

namespace tavrel {

bool RunFullscreenShowSdl();

}  // namespace tavrel
