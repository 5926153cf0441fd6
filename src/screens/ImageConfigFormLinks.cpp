#include "screens/ImageConfigFormLinks.h"

#include <array>

namespace tavrel {

namespace {

// Only `text` is lowered, so `prefix` must be lowercase ASCII to ever match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 3> kOpenableSchemes{"http://", "https://", "mailto:"};
constexpr std::string_view kBareWebHost = "www.";

}  // namespace

bool IsOpenableAddress(std::string_view address) {
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  for (std::string_view scheme : kOpenableSchemes) {
    if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
  }
  return false;
}

std::optional<std::string> AddressToOpen(std::string_view address) {
  std::string full(address);
  if (StartsWithNoCase(address, kBareWebHost)) full = "http://" + full;
  if (!IsOpenableAddress(full)) return std::nullopt;
  return full;
}

}  // namespace tavrel
