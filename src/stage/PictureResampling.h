// Smooth resizing of whole pictures, for fitting a picture to the stage and stretching the back
// fill picture over it.
//
// Each direction is resized on its own. Shrinking averages the area of the source that each
// target pixel covers (a box filter over exact pixel fractions), so a photo shown at a fraction of
// its size keeps its detail without the sparkle and moire of picking single pixels. Enlarging
// interpolates linearly between the centres of the nearest source pixels. An unchanged size is a
// plain copy.
#pragma once

#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

// A new bitmap of width x height (each at least 1) showing all of `source` (not empty).
Bitmap ResampleBitmap(const Bitmap& source, std::int32_t width, std::int32_t height);

}  // namespace tavrel
