// Drawing operations on 24-bit bitmaps: the copies, fills and draws the stage and the frame
// composer build every image from.
//
// Every operation clips: parts of a rectangle that fall outside the target (or, where said, the
// source) are left out, and an empty bitmap or rectangle draws nothing. No operation throws.
//
// Stretching is nearest-pixel without smoothing: destination pixel i of a span n wide samples
// source pixel floor((i + 1/2) * m / n) of a span m wide, i.e. the source pixel under the
// destination pixel's centre. A rectangle whose Right < Left (or Bottom < Top) is reversed: it
// covers the same pixels as its normalised form and the copy is mirrored in that direction.
#pragma once

#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

// Copies all of `source` onto `target` at (0, 0), unscaled; the part outside `target` is cut off.
void CopyWhole(Bitmap& target, const Bitmap& source);

// Draws all of `source` unscaled with its top-left corner at `at`, clipped to `target`.
void DrawAt(Bitmap& target, const Bitmap& source, Point at);

// Copies rectangle `from` of `source` onto rectangle `to` of `target`, stretched or squeezed in x
// and y independently. `from` is first cut to the source's bounds (the cut part is stretched over
// the whole of `to`, which is not adjusted); the part of `to` outside `target` is cut off.
// Reversed rectangles (either one) mirror the copy in that direction.
void StretchCopy(Bitmap& target, const Rect& to, const Bitmap& source, const Rect& from);

// Stretches all of `source` over `to`.
inline void StretchDraw(Bitmap& target, const Rect& to, const Bitmap& source) {
  StretchCopy(target, to, source, source.rect());
}

// Fills `area` (clipped to `target`) with `colour`.
void FillRect(Bitmap& target, const Rect& area, Colour colour);

// Fills the part of `area` (clipped to `target`) that lies outside `keep`: for an image whose
// `keep` part is drawn over right after, so those pixels are not written twice.
void FillOutside(Bitmap& target, const Rect& area, const Rect& keep, Colour colour);

// Covers `area` with copies of `tile` laid from its top-left corner: (height ÷ tile height + 1)
// rows and (width ÷ tile width + 1) columns; the last row and column may reach past `area`
// (they are clipped to `target` only, as a plain draw would be).
void DrawTiled(Bitmap& target, const Rect& area, const Bitmap& tile);

// Draws `source` unscaled at `at`, clipped to `target` and to `clip`, leaving out every pixel of
// colour `leaveOut` (the target keeps what it had there).
void DrawTransparent(Bitmap& target, const Bitmap& source, Point at, Colour leaveOut,
                     const Rect& clip = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2});

// Draws `source` unscaled at `at`, clipped to `target` and to `clip`.
void DrawClipped(Bitmap& target, const Bitmap& source, Point at, const Rect& clip);

}  // namespace tavrel
