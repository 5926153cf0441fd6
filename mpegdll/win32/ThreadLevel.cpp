#include "ThreadLevel.h"

#include <windows.h>

namespace tavrel::mpegdll {

// The library's levels are the system's thread priorities (-15 idle, -2..2, 15 time-critical);
// a level between those goes to the nearest one towards normal.
void SetCurrentThreadLevel(std::int32_t level) {
  int priority = level;
  if (level > THREAD_PRIORITY_HIGHEST && level < THREAD_PRIORITY_TIME_CRITICAL) priority = THREAD_PRIORITY_HIGHEST;
  if (level < THREAD_PRIORITY_LOWEST && level > THREAD_PRIORITY_IDLE) priority = THREAD_PRIORITY_LOWEST;
  SetThreadPriority(GetCurrentThread(), priority);
}

}  // namespace tavrel::mpegdll
