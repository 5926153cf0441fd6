// A font as text drawing takes it: a face name, a size, a colour and a style.
//
// The face is found through fontconfig when text is measured or drawn: the installed face of that
// name, or fontconfig's closest substitute when there is none ("MS Sans Serif" becomes the
// default sans-serif face on most systems). A bold or italic style the face does not have is made
// from the regular outlines (emboldened, slanted). Underline and strike-out are lines drawn with
// the text, at the positions and thickness the face gives.
//
// Sizes follow the screen convention of 96 dots per inch:
//   Size > 0   points: the em is MulDiv(Size, 96, 72) pixels (9 points -> 12 pixels);
//   Size < 0   the text's cell height (ascent + descent) is MulDiv(-Size, 96, 72) pixels;
//   Size == 0  the default size, 8 points.
// The em is kept within 1..MaxFontPixels, so an absurd size cannot make absurd glyph bitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Geometry.h"

namespace tavrel {

struct Font {
  std::string Name = "MS Sans Serif";
  std::int32_t Size = 8;
  Colour Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const Font&, const Font&) = default;
};

inline constexpr std::int32_t ScreenDotsPerInch = 96;
inline constexpr std::int32_t DefaultFontPoints = 8;
inline constexpr std::int32_t MaxFontPixels = 2048;

}  // namespace tavrel
