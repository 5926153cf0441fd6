// Measuring and drawing one line of text in a Font (FreeType glyphs, faces from fontconfig).
//
// Text is UTF-8; a byte that does not start a valid UTF-8 sequence is taken as a Windows-1252
// character, so text from older settings files still shows. Control characters draw nothing.
// Glyphs are placed one after another by their hinted advances, without kerning, and drawn
// antialiased: each pixel is blended toward the font's colour by the glyph's coverage. Nothing
// else is drawn (the background stays: a clear brush). Characters the face lacks show its
// "missing glyph" shape.
//
// A line's extent is the sum of the advances wide and the face's ascent + descent high; text
// drawn at (x, y) has its cell's top-left corner there and its baseline at y + ascent. Underline
// and strike-out run across the whole width. Drawing clips to the bitmap.
//
// Throws FontError (FontFaces.h) when no face can be found or opened. Thread-safe: one lock
// serialises all use of FreeType.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"

namespace tavrel {

struct TextExtent {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

TextExtent MeasureText(const Font& font, std::string_view text);

void DrawText(Bitmap& target, std::int32_t x, std::int32_t y, const Font& font, std::string_view text);

}  // namespace tavrel
