/*
 * Maps the decoder library's error codes to messages and wraps them in TMPEGError, whose code
 * field is one byte.
 */
#include "music/MPEGError.h"

#include <array>

namespace tavrel {

namespace {

constexpr std::array<const char*, 6> LibraryMessages = {
    "MPEG library not loaded",       // 0
    "Internal decoder error",        // 1
    "Incorrect mode",                // 2
    "Input stream error",            // 3
    "Input stream is non-seekable",  // 4
    "Output device failure",         // 5
};

}  // namespace

std::string MPEGErrorMessage(std::int32_t code) {
  // Negative codes such as -1 fail here and get the unknown-error message.
  if (code >= 0 && code < static_cast<std::int32_t>(LibraryMessages.size()))
    return LibraryMessages[static_cast<std::size_t>(code)];
  return "Unknown MPEG library error";
}

TMPEGError MPEGLibraryError(std::int32_t code) {
  // Clamps instead of truncating, so 256 carries 255 rather than 0; a negative code also carries
  // 255.
  std::uint8_t byte = code >= 0 && code <= 255 ? static_cast<std::uint8_t>(code) : 255;
  return TMPEGError(MPEGErrorMessage(code), byte);
}

}  // namespace tavrel
