// A font as text drawing takes it: a face name, a size, a colour and a style.
//
// The face is found through fontconfig when text is measured or drawn: the installed face of that
// name, or fontconfig's closest substitute when there is none ("MS Sans Serif" becomes the
// default sans-serif face on most systems). A bold or italic style the face does not have is made
// from the regular outlines (emboldened, slanted). Underline and strike-out are lines drawn with
// the text, at the positions and thickness the face gives.
//
// Sizes are in points at the font's DotsPerInch: 96 on a monitor the system shows at 100 %, 144 at
// 150 %, 192 at 200 %, so that text is as large to the eye on every monitor. At 96:
//   Size > 0   points: the em is MulDiv(Size, 96, 72) pixels (9 points -> 12 pixels);
//   Size < 0   the text's cell height (ascent + descent) is MulDiv(-Size, 96, 72) pixels;
//   Size == 0  the default size, 8 points.
// The em is kept within 1..MaxFontPixels, so an absurd size cannot make absurd glyph bitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Geometry.h"

namespace tavrel {

inline constexpr std::int32_t ScreenDotsPerInch = 96;
inline constexpr std::int32_t DefaultFontPoints = 8;
inline constexpr std::int32_t MaxFontPixels = 2048;

struct Font {
  std::string Name = "MS Sans Serif";
  std::int32_t Size = 8;
  Colour Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // The monitor's dots per inch the text is drawn for; 0 or less reads as 96.
  std::int32_t DotsPerInch = ScreenDotsPerInch;

  friend bool operator==(const Font&, const Font&) = default;
};

// The dots per inch `font` is drawn at.
inline std::int32_t DotsPerInchOf(const Font& font) {
  return font.DotsPerInch > 0 ? font.DotsPerInch : ScreenDotsPerInch;
}

}  // namespace tavrel
