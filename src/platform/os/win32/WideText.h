// UTF-8 inside the program, UTF-16 at the edge: every Windows call this folder makes is the wide
// ("W") form, so file names in any script (Cyrillic, Chinese, ...) pass through unharmed.
//
// Paths are also turned into the system's own form on the way out: "/" and "\" both separate
// folders in the saver's paths, and Windows takes either, but a few calls (the \\?\ prefix, shell
// calls) want "\" only, so Wide paths always carry "\".
#pragma once

#include <string>
#include <string_view>

namespace tavrel::win32 {

// UTF-8 to UTF-16. Bytes that are not UTF-8 are taken as the ANSI code page's characters, so a
// settings file written in the system's 8-bit encoding still names its files.
std::wstring Wide(std::string_view utf8);
// `Wide`, with every "/" turned into "\".
std::wstring WidePath(std::string_view utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8(std::wstring_view wide);

// The system's message for an error code (GetLastError, or an HRESULT), in UTF-8, without the
// trailing line break.
std::string ErrorText(unsigned long code);

}  // namespace tavrel::win32
