// The process-wide pseudo-random generator.
//
// A 32-bit state s becomes s * 134775813 + 1 (mod 2^32) at every draw, and Random(n) is the
// upper 32 bits of the 64-bit product s * n: uniform in 0..n-1, with Random(0) = 0. The slideshow,
// the music order and the random transition styles all draw from this one generator, in the
// order they are written, so setting the state reproduces a frame bit for bit.
// Main thread only; RandomFrom draws the same sequence from a copy of the state, so work done on
// another thread can draw the numbers the generator would have given and hand the state back.
#pragma once

#include <cstdint>
#include <functional>

namespace tavrel {

std::uint32_t Random(std::uint32_t n);
// The same draw from `state` instead of the process-wide state.
std::uint32_t RandomFrom(std::uint32_t& state, std::uint32_t n);

// Sets the state to the milliseconds since midnight of the current UTC time, or to what the clock
// given to SetRandomizeClock says (the virtual clock of a headless run gives its tick count).
void Randomize();

// Makes Randomize read `clock` instead of the time of day (empty: the time of day again). A tool
// that renders a show on a virtual clock gives its seed plus the virtual time, so the same
// command renders the same show on every run.
void SetRandomizeClock(std::function<std::uint32_t()> clock);

std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t state);

}  // namespace tavrel
