// Keys of the show's own Wayland windows (WaylandSeat.h) as the full-screen window's message
// filter sees them: the same virtual-key numbers SdlInput.h gives SDL's keys, from the key's
// symbol on the base level of the keyboard's layout (what SDL takes as the key's code, so Shift
// does not change it).
#pragma once

#include <cstdint>

namespace tavrel {

// The virtual-key number of an XKB key symbol; 0 for a key without one (it is still a key press).
std::int32_t VirtualKeyOfKeysym(std::uint32_t keysym);

}  // namespace tavrel
