// The loaded settings as one JSON object, for `tavrel --print-settings` and for tests that
// compare what a saver would load.
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// The folders and names, then "settings": every keyed field of the table in its order, then
// EnabledStyles as a sorted array and the five lists, all inside "settings".
std::string SettingsJson();

// `text` as a JSON string literal. Valid UTF-8 passes through; every byte that does not start
// or continue a valid UTF-8 sequence is read as Latin-1 (the character of the same number).
std::string JsonString(std::string_view text);

}  // namespace tavrel
