// Which of a show's screens stay, which go and which come when the system's monitors change.
// A screen is known by the monitor's place and size on the desktop: the list the system gives
// may come in another order (a new main monitor comes first), and a monitor's number may change
// when another goes, but a monitor that stays where it was keeps its screen, and with it its
// stage. A monitor whose place or size changed gets a new screen at its new size. Monitors that
// mirror each other (one place and size) share one screen.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tavrel {

struct ScreenChanges {
  std::vector<std::size_t> Gone;  // indices into `covered`, in rising order
  std::vector<Rect> Added;        // monitors no screen covers, in the system's order
};

// `covered`: the places of the show's screens now; `monitors`: the monitors the system reports.
// An empty or degenerate report (no monitor of any size, as while the system rearranges them)
// changes nothing: the show never lets go of its last screens on a passing state.
ScreenChanges CompareScreens(const std::vector<Rect>& covered, const std::vector<Rect>& monitors);

}  // namespace tavrel
