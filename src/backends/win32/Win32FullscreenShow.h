// The full-screen show window on Windows: a top-most popup over the whole screen the cursor is on,
// without a task-bar entry, hosting TFullscreenForm. Every input message goes through the form's
// message filter before it is dispatched; the system's request to start a screen saver
// (SC_SCREENSAVE) is swallowed; the system is told that a screen saver runs while the show is up.
// Returns false when the window cannot be made.
#pragma once

namespace tavrel {

bool RunFullscreenShowWin32();

}  // namespace tavrel
