// The swing of styles 119..122: every frame pixel looks up the picture pixel found by turning
// its offset from a pivot by an angle.
#pragma once

#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

// For every pixel (x, y) of `target`, with dx = x - cx and dy = y - cy:
//   sx = nearest(dx * cos(angle) - dy * sin(angle)) + cx
//   sy = nearest(dx * sin(angle) + dy * cos(angle)) + cy
// where nearest rounds to the closest integer and a half to the even one, the products being
// taken in double precision with the sine and cosine computed once. When (sx, sy) lies inside
// `source` the target pixel becomes that source pixel, otherwise it keeps what it had.
// A non-finite angle turns nothing: the target is left alone.
void RotateInto(Bitmap& target, const Bitmap& source, std::int32_t cx, std::int32_t cy, double angle);

}  // namespace tavrel
