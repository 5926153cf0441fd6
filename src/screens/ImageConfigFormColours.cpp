/*
 * Finds the standard colour entry holding a colour by scanning the table in order.
 */
#include "screens/ImageConfigFormColours.h"

namespace tavrel {

std::optional<int> StandardColourEntry(Colour colour) {
  for (std::size_t i = 0; i < kStandardColours.size(); ++i) {
    if (kStandardColours[i].Value == colour) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace tavrel
