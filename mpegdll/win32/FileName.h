// The library's texts are 8-bit: the saver hands over UTF-8, an older host its ANSI code page.
// Windows opens files by their UTF-16 names.
#pragma once

#include <string>

namespace tavrel::mpegdll {

// `name` as UTF-16: read as UTF-8 when it is valid UTF-8, else in the ANSI code page.
std::wstring WideFileName(const std::string& name);

}  // namespace tavrel::mpegdll
