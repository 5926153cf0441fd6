// The characters a line of text stands for, as every text-drawing path reads them.
//
// Text is UTF-8; a byte that does not start a valid UTF-8 sequence is taken as a Windows-1252
// character, so text from older settings files still shows. Control characters (below U+0020,
// U+007F and U+0080..U+009F) draw nothing and are left out.
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

std::u32string DecodeText(std::string_view text);

}  // namespace tavrel
