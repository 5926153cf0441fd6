// Which link addresses the settings dialog hands to the desktop. The addresses come from the
// settings file, which anyone can edit, so only web pages and new mails are opened: a click must
// never run a program or open a local file.
#pragma once

#include <string_view>

namespace tavrel {

// True for an address that starts with "http://", "https://" or "mailto:" (in any case) and
// holds no control characters.
bool IsOpenableAddress(std::string_view address);

}  // namespace tavrel
