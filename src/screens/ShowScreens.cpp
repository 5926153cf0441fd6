/*
 * Compares the show's screen places with the system's monitors by exact rectangle equality, after
 * dropping empty monitors and mirrored duplicates, and reports which screens went and which
 * monitors are new.
 */
#include "screens/ShowScreens.h"

#include <algorithm>

namespace tavrel {
ScreenChanges CompareScreens(const std::vector<Rect>& covered, const std::vector<Rect>& monitors) {
  ScreenChanges changes;
  std::vector<Rect> present;
  for (const Rect& monitor : monitors) {
    if (monitor.isEmpty()) continue;
    if (std::find(present.begin(), present.end(), monitor) == present.end()) present.push_back(monitor);
  }
  // With no monitor of any size reported, no screen counts as gone.
  if (present.empty()) return changes;
  for (std::size_t i = 0; i < covered.size(); ++i) {
    if (std::find(present.begin(), present.end(), covered[i]) == present.end()) changes.Gone.push_back(i);
  }
  for (const Rect& monitor : present) {
    if (std::find(covered.begin(), covered.end(), monitor) == covered.end()) changes.Added.push_back(monitor);
  }
  return changes;
}

}  // namespace tavrel
