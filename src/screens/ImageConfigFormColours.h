// The colour box of the settings dialog: sixteen named colours in a fixed order, then "Custom",
// whose colour is the last one the user picked in the colour chooser.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace tavrel {

struct NamedColour {
  std::string_view Name;
  Colour Value;  // 0x00BBGGRR
};

inline constexpr std::array<NamedColour, 16> kStandardColours{{
    {"Black", 0},
    {"Maroon", 128},
    {"Green", 32768},
    {"Olive", 32896},
    {"Navy", 8388608},
    {"Purple", 8388736},
    {"Teal", 8421376},
    {"Gray", 8421504},
    {"Silver", 12632256},
    {"Red", 255},
    {"Lime", 65280},
    {"Yellow", 65535},
    {"Blue", 16711680},
    {"Fuchsia", 16711935},
    {"Aqua", 16776960},
    {"White", 16777215},
}};

inline constexpr std::string_view kCustomColourName = "Custom";
// Entries 0..15 are the standard colours, entry 16 is "Custom".
inline constexpr int kCustomColourEntry = static_cast<int>(kStandardColours.size());
inline constexpr int kColourEntryCount = kCustomColourEntry + 1;

// The standard entry that holds `colour`, or nothing when it is none of the sixteen.
std::optional<int> StandardColourEntry(Colour colour);

}  // namespace tavrel
