// The full-screen show window on Windows: a top-most popup over the whole screen the cursor is on,
// owned by a hidden window so that it has no task-bar entry and still takes the keyboard focus,
// hosting TFullscreenForm. Every input message goes through the form's message filter before it
// is dispatched, close requests (Alt+F4, SC_CLOSE, WM_CLOSE) too; the system's request to start a
// screen saver (SC_SCREENSAVE) is swallowed; the end of the session ends the show at once; the
// system is told that a screen saver runs while the show is up.
// Returns false when the window cannot be made.
#pragma once

namespace tavrel {

bool RunFullscreenShowWin32();

}  // namespace tavrel
