// The MPEG player component's one exception class: a message and a one-byte code.
//
// Codes 0..5 are those of the decoder library's LastError with their fixed messages
// (MPEGErrorMessage); the component adds "Can't load MPEG library" (0) and "Can't play
// non-specified stream" (254), and refuses names too long for the library's buffers with codes 3
// (stream name) and 5 (output file name).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavrel {

class TMPEGError : public std::runtime_error {
 public:
  TMPEGError(const std::string& message, std::uint8_t code) : std::runtime_error(message), ErrorCode(code) {}

  std::uint8_t ErrorCode;
};

// The message of a library error code: the table for 0..5, "Unknown MPEG library error" for
// any other.
std::string MPEGErrorMessage(std::int32_t code);

// The exception for a library error code. Codes outside 0..255 carry 255, so that a large code
// never reads as 0 ("not loaded").
TMPEGError MPEGLibraryError(std::int32_t code);

}  // namespace tavrel
