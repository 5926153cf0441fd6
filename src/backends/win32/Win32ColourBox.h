// The colour box's entries on Windows: an owner-drawn drop-down list whose every entry shows a
// swatch 12 pixels wide at 96 dots per inch, framed, then the colour's name.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// The height of one entry at 96 dots per inch, for WM_MEASUREITEM.
inline constexpr UINT kColourEntryHeight = 15;

// Draws one entry (or the closed box's face) for WM_DRAWITEM: the swatch of `colour`, then `name`,
// at the form's `dpi`.
void DrawColourEntry(const DRAWITEMSTRUCT& item, Colour colour, std::wstring_view name, UINT dpi);

}  // namespace tavrel
