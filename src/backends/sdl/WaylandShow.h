// The full-screen show as a Wayland client of its own, with windows of its own (not a host's):
// one full-screen xdg_toplevel per output (WaylandWindow.h), input through the seat
// (WaylandSeat.h), the loop on the connection (WaylandEventSource.h), outputs followed as they
// come and go. SDL gives only the music's audio here: no SDL window is ever made, so SDL's
// Wayland windows (each an EGL window, which loads an OpenGL driver that nothing here draws with)
// never cost the show their memory.
//
// A close request from the desktop is the user's close request; a connection that fails ends the
// show with a message on standard error. An output that comes gets its window and stage at once,
// one that goes takes its window along, and the show goes on.
#pragma once

#include <optional>

namespace tavrel {

// Whether the show's own windows go to the Wayland compositor: SDL_VIDEODRIVER when it names a
// driver, else whenever WAYLAND_DISPLAY names a compositor, also where an X server runs beside it
// (DISPLAY set too, as on most Wayland desktops). There an X11 window would be drawn by the
// compositor's X server, at the output's scale, stretched and soft on a scaled output; the
// show's own Wayland windows get the output's physical pixels.
bool ShowGoesToWayland();

// Runs the show; nothing when it cannot run here (no compositor answers, or it lacks shared
// memory or the desktop shell): the caller then runs SDL's show. Otherwise whether the show
// could open a window.
std::optional<bool> RunFullscreenShowWayland();

}  // namespace tavrel
