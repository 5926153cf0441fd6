// SIGTERM and SIGINT for a program showing SDL windows. A screen-saver host ends its saver with
// SIGTERM and expects it gone at once; a user at a terminal presses Ctrl+C.
//
// The first signal asks the loop to end as a close request would (SDL_QUIT): the show stops its
// music and transition and the program ends with status 0. Should the program still run 100 ms
// later (the main thread busy in a long decode, or no loop running yet), it ends at once with
// status 0 all the same; a second signal ends it at once. SDL's own handlers are not used: they
// only queue the close request, and only while SDL runs.
#pragma once

namespace tavrel {

// Installs the handling once for the process; later calls do nothing.
void EndOnSignals();

// A loop that does not run on SDL's events (the show's own Wayland client) is told of the first
// signal here too, on the signals' own thread; null: no longer.
void AlsoTellOfEndSignal(void (*notice)());

}  // namespace tavrel
