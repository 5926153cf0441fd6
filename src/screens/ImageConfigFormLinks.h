// Which link addresses the settings dialog hands to the desktop. The addresses come from the
// settings file, which anyone can edit, so only web pages and new mails are opened: a click must
// never run a program or open a local file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// True for an address that starts with "http://", "https://" or "mailto:" (in any case) and
// holds no control characters.
bool IsOpenableAddress(std::string_view address);

// What a click on a link with this address opens: a bare web host ("www.example.com", in any
// case) gets "http://" in front, as a browser's address bar would give it; then only an openable
// address is handed on, nothing otherwise.
std::optional<std::string> AddressToOpen(std::string_view address);

}  // namespace tavrel
