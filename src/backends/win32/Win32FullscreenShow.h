// The full-screen show on Windows: the backend of the one show sequence (screens/ShowSequence.h).
// A top-most popup over every monitor of the virtual screen, each with its own stage at the
// monitor's size, all owned by one hidden window so that they have no task-bar entry and the main
// monitor's still takes the keyboard focus. Every input message goes through the show's message
// filter, as the input of the window it came to, before it is dispatched, close requests (Alt+F4,
// SC_CLOSE, WM_CLOSE) too, so the password check asks in front of that monitor; the system's
// request to start a screen saver (SC_SCREENSAVE) is swallowed; the end of the session ends the
// show at once; the system is told that a screen saver runs while the show is up. When the
// monitors change (WM_DISPLAYCHANGE), a new monitor gets its window at once and one that went
// takes its window along; the show goes on.
// Returns false when no window can be made.
#pragma once

namespace tavrel {

bool RunFullscreenShowWin32();

}  // namespace tavrel
