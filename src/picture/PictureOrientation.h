// Which way up a picture is meant to be seen, and turning it that way.
//
// Cameras store the sensor's rows as they came and write the way to turn them into the picture's
// Exif data (tag 0x0112 of its first directory): 1 upright, 2 mirrored left to right, 3 turned half
// way round, 4 mirrored top to bottom, 5 mirrored along the falling diagonal, 6 to be turned a
// quarter clockwise, 7 mirrored along the rising diagonal, 8 to be turned a quarter anticlockwise.
// 5 to 8 swap width and height. The decoders read the value and hand every caller the picture as it
// is meant to be seen, so fitting and cropping work on the upright picture.
#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

using Orientation = std::uint8_t;  // 1..8; anything else is taken as 1
inline constexpr Orientation Upright = 1;

// The orientation in an Exif block: the TIFF data, with or without the "Exif\0\0" that precedes it
// in a JPEG's APP1 segment. Both byte orders; every offset is checked against the block; a block that
// is cut short, points outside itself or holds no valid orientation gives Upright.
Orientation ExifOrientation(std::span<const std::uint8_t> exif);

// The orientation in a whole JPEG file: the Exif block of the first APP1 segment that holds one,
// looked for among the segments before the first scan. For readers that hand over pixels only
// (the system's picture reader); libjpeg's path reads the segment itself. A file whose segments
// run past its end, or that has no Exif segment, gives Upright.
Orientation JpegFileOrientation(std::span<const std::uint8_t> file);

// True for 5..8, which swap the picture's width and height.
bool SwapsSides(Orientation orientation);

// The upright form of `stored`.
Bitmap OrientBitmap(const Bitmap& stored, Orientation orientation);

// The part of the stored picture (`storedWidth` x `storedHeight`) that shows as `upright` once it is
// turned. Rectangles are half-open and map onto rectangles.
Rect StoredRectOf(Rect upright, std::int32_t storedWidth, std::int32_t storedHeight, Orientation orientation);

}  // namespace tavrel
