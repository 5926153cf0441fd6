// The playback thread's priority, from the library's level (-15..15): each system maps it onto
// its own scheduling (posix/ThreadLevel.cpp, win32/ThreadLevel.cpp).
#pragma once

#include <cstdint>

namespace tavrel::mpegdll {

// Sets the calling thread's priority as far as the system and the user's rights allow; playback
// goes on at the normal level otherwise.
void SetCurrentThreadLevel(std::int32_t level);

}  // namespace tavrel::mpegdll
