// Display scaling on Windows. The program's manifest declares it per-monitor aware, so the system
// hands it every window, monitor and mouse position in the monitor's physical pixels and never
// stretches what it draws: the show fills a monitor pixel for pixel, and what is designed for
// people (the settings dialog) is scaled here by the monitor's dots per inch, 96 being 100 %.
#pragma once

#include <windows.h>

namespace tavrel {

inline constexpr UINT kDesignDpi = 96;

// A length designed at 96 dots per inch, at `dpi`: rounded to the nearest pixel.
int ScaledForDpi(int designed, UINT dpi);
// A rectangle designed at 96 dots per inch, at `dpi`. Its edges are scaled, not its size, so that
// rectangles that touch or line up as designed still do at every scale.
RECT ScaledForDpi(const RECT& designed, UINT dpi);

// The dots per inch of the monitor `window` is on, as the system tells this program: the window's
// own (Windows 10 1607 and later), else its monitor's (Windows 8.1), else the screen's (older
// systems, which have one for every monitor).
UINT DpiOfWindow(HWND window);

// Turns the dialog manager's own handling of a change of dots per inch off for `dialog` (Windows
// 10 1703 and later scale dialogs made from templates by themselves): a dialog that lays out its
// controls in pixels scales them itself on WM_DPICHANGED. Nothing on older systems.
void LayOutDialogOnDpiChangeOurselves(HWND dialog);

}  // namespace tavrel
