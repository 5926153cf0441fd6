// How the process keeps memory it frees.
//
// A transition builds and frees the same large buffers every frame (reveal regions with
// thousands of spans, the transition bitmaps of every picture). By default the C library hands
// freed memory at the top of the heap back to the system and serves big blocks with fresh
// mappings, so every frame page-faults its buffers in again: a lattice frame at 1920x1080 took
// 2.7 ms instead of 0.75 ms. Keeping freed memory for reuse costs at most the show's peak, which
// a running show reaches again with every picture anyway. Every thread allocates from the one
// heap, so what a thread frees is there for the others. Call once, first thing in main().
#pragma once

namespace tavrel {

void KeepFreedMemoryForReuse();

}  // namespace tavrel
