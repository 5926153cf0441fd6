// The integer spin boxes of the settings dialog. A value from the settings is clamped to the
// box's range when it is shown; typed text is read back when the focus leaves the box (and when
// OK reads it): a number is clamped to the range, text that is no number reads as the minimum.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrel {

struct SpinRange {
  int MinValue;
  int MaxValue;

  int Clamp(std::int64_t value) const;
  // An optional sign and decimal digits, with blanks around them, is a number; anything else
  // (empty text, letters, "1.5", "0x10") reads as MinValue. A number too long for any integer
  // still counts as a number and is clamped.
  int ValueOfText(std::string_view text) const;
};

}  // namespace tavrel
