// The few X11 services the SDL backend needs beyond SDL: the window in front and bringing one
// back (EWMH _NET_ACTIVE_WINDOW), a check that a foreign window exists, and an X error handler
// that records errors instead of ending the process.
//
// Xlib's default error handler ends the process on any error. A preview draws into a window it
// does not own, which may be destroyed at any moment, so every request on it may fail with
// BadWindow or BadDrawable: InstallX11ErrorRecorder (before SDL_Init) makes such failures a
// recorded fact the loop looks at. All of this is X11 only; on Wayland the calls answer 0/false.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// Installs the recording error handler once for the process, and a handler for a lost
// connection to the X server that says so on standard error and ends the process (status 1).
void InstallX11ErrorRecorder();
// How many BadWindow or BadDrawable errors were recorded so far.
std::uint64_t X11WindowErrors();

// Whether the X server DISPLAY names answers (false too when DISPLAY is unset).
bool X11DisplayAnswers();

// Whether `window` exists on the display $DISPLAY names (false without a display).
bool X11WindowExists(std::int64_t window);
// The window's size on the screen; false when it cannot be read.
bool X11WindowSize(std::int64_t window, int& width, int& height);

// The window the window manager says is in front (_NET_ACTIVE_WINDOW), 0 when unknown.
std::int32_t X11ActiveWindow();
// Asks the window manager to bring `window` to the front; false without an X display.
bool X11ActivateWindow(std::int32_t window);

// The root window of $DISPLAY's default screen; 0 without an X display.
std::int32_t X11RootWindow();
// The X11 window behind an SDL window, 0 when it is not an X11 window; from then on SDL passes
// X events on as SDL_SYSWMEVENT, so the window's destruction can be seen (X11IsDestroyOf).
std::int64_t X11WindowOf(SDL_Window* sdlWindow);

// Asks SDL's own X connection for the structure events of `window` (a foreign window SDL draws
// into), so its destruction arrives as an SDL_SYSWMEVENT.
bool X11WatchForeignWindow(SDL_Window* sdlWindow, std::int64_t window);
// Whether `event` (an SDL_SYSWMEVENT) says that `window` was destroyed.
bool X11IsDestroyOf(const SDL_Event& event, std::int64_t window);

// The monitors RandR reports lit on the screen of $DISPLAY, the primary first, as places on the
// desktop; false without an X display or RandR 1.5. SDL 2.26 follows only outputs that are
// plugged or unplugged; an output switched off or on (a monitor taken off the desktop) it never
// reports, so the show asks the server itself.
bool X11Monitors(std::vector<Rect>& monitors);
// Asks SDL's own X connection (that of `sdlWindow`) for RandR's notices of changed monitors, so
// they arrive as SDL_SYSWMEVENTs (X11IsMonitorChange); false where that is not X11.
bool X11WatchMonitors(SDL_Window* sdlWindow);
bool X11IsMonitorChange(const SDL_Event& event);

// The dots per inch the desktop draws text at on $DISPLAY, as its `Xft.dpi` resource says (a
// desktop scaled to 200 % sets 192); 96 where there is no display or no such resource. X11 has
// one such scale for all monitors.
std::int32_t X11DotsPerInch();
// The `Xft.dpi` of a resource database's text (XResourceManagerString): 96 when it is missing or
// outside 48..960, which no desktop sets and a mistyped resource could.
std::int32_t DotsPerInchOfX11Resources(std::string_view resources);

}  // namespace tavrel
