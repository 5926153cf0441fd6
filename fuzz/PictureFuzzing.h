// What the picture targets share: their limits, and one decode through the format's row of the
// picture format table, as the show decodes a file.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "picture/PictureFormats.h"

namespace tavrel::fuzzing {

// Small enough that a picture claiming more is refused before anything is allocated.
inline constexpr PictureLimits kLimits{4096, 4 * 1024 * 1024, 64 * 1024 * 1024};

// Decodes `file` as `format` over a colour; a refusal is the decoder's answer, not a fault.
inline void DecodeAs(PictureFormat format, std::span<const std::uint8_t> file, JpegPlanner planner = {}) {
  try {
    RowOf(format).Decode(file, {MakeColour(1, 2, 3), std::move(planner), kLimits});
  } catch (const PictureError&) {
  }
}

}  // namespace tavrel::fuzzing
