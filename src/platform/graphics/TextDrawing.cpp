/*
 * Lays out decoded characters glyph by glyph with FreeType, either only summing their advances
 * (MeasureText) or also rendering each glyph and blending its coverage into a bitmap of three
 * bytes per pixel (DrawText). DrawText then draws the underline and strike-out bands over the
 * total width. Both entry points hold the font-faces lock across the face lookup and the whole
 * layout, because every load reuses the face's single glyph slot.
 */
#include "platform/graphics/TextDrawing.h"

#include <algorithm>
#include <string>

#include "platform/graphics/FontFaces.h"
#include "platform/graphics/CoverageBlend.h"
#include "platform/graphics/TextCharacters.h"
// After FontFaces.h, which brings in ft2build.h and so the macro naming this header.
#include FT_SYNTHESIS_H

namespace tavrel {
namespace {

// Loads each glyph in turn (with any synthetic bold or slant) and hands it to `visit` with the
// pen position; returns the total advance.
template <class Visit>
std::int32_t layOut(const FontFace& f, const std::u32string& characters, Visit&& visit) {
  FT_Face face = f.Face;
  // Scalable faces skip embedded bitmaps, so each glyph comes from its outline, which the oblique
  // and embolden steps work on.
  const FT_Int32 flags = FT_LOAD_DEFAULT | (FT_IS_SCALABLE(face) ? FT_LOAD_NO_BITMAP : 0);
  std::int32_t pen = 0;
  for (char32_t c : characters) {
    // A glyph that fails to load is skipped without moving the pen.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), flags) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (f.SlantGlyphs) FT_GlyphSlot_Oblique(slot);
    if (f.EmboldenGlyphs) FT_GlyphSlot_Embolden(slot);
    visit(slot, pen);
    // Advances are in 26.6 fixed point; adding 32 before shifting by 6 rounds to the nearest
    // pixel, so 600 (9.375 px) becomes 9.
    pen += static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
  }
  return pen;
}

void drawGlyph(Bitmap& target, const FT_Bitmap& glyph, std::int32_t left, std::int32_t top, Colour colour) {
  const int rows = static_cast<int>(glyph.rows), width = static_cast<int>(glyph.width);
  if (rows <= 0 || width <= 0 || !glyph.buffer) return;
  const std::ptrdiff_t pitch = glyph.pitch;
  // A negative pitch means the rows are stored bottom-up from `buffer`.
  const unsigned char* topRow = pitch >= 0 ? glyph.buffer : glyph.buffer - pitch * (rows - 1);
  const bool mono = glyph.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && glyph.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  // Clips the glyph's columns and rows to the bitmap: with left = -2 and a 10-wide glyph on a
  // 100-wide target, columns 2..9 are drawn.
  const int x0 = std::max(0, -left), x1 = std::min(width, target.width() - left);
  const int y0 = std::max(0, -top), y1 = std::min(rows, target.height() - top);
  for (int r = y0; r < y1; ++r) {
    const unsigned char* in = topRow + pitch * r;
    std::uint8_t* out = target.row(top + r) + 3 * std::size_t(left + x0);
    for (int c = x0; c < x1; ++c, out += 3) {
      // A mono bitmap packs eight pixels per byte, most significant bit first; a set bit counts as
      // full coverage, 255.
      const unsigned coverage = mono ? ((in[c >> 3] >> (7 - (c & 7))) & 1) * 255u : in[c];
      if (coverage) BlendByCoverage(out, colour, coverage);
    }
  }
}

void fillBand(Bitmap& target, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
              Colour colour) {
  const std::int32_t x0 = std::max(0, left), x1 = std::min(target.width(), left + width);
  const std::int32_t y0 = std::max(0, top), y1 = std::min(target.height(), top + height);
  for (std::int32_t y = y0; y < y1; ++y) {
    std::uint8_t* out = target.row(y) + 3 * std::size_t(x0);
    for (std::int32_t x = x0; x < x1; ++x, out += 3) BlendByCoverage(out, colour, 255);
  }
}

}  // namespace

TextExtent MeasureText(const Font& font, std::string_view text) {
  std::lock_guard lock(FontFacesLock());
  const FontFace& face = FaceFor(font);
  const std::int32_t width = layOut(face, DecodeText(text), [](FT_GlyphSlot, std::int32_t) {});
  return {width, face.Ascent + face.Descent};
}

void DrawText(Bitmap& target, std::int32_t x, std::int32_t y, const Font& font, std::string_view text) {
  std::lock_guard lock(FontFacesLock());
  const FontFace& face = FaceFor(font);
  if (target.isEmpty()) return;
  const std::int32_t baseline = y + face.Ascent;
  const std::int32_t width = layOut(face, DecodeText(text), [&](FT_GlyphSlot slot, std::int32_t pen) {
    // Glyphs already in bitmap format need no rendering; others are rendered to 8-bit grey, and a
    // glyph that fails to render draws nothing but still advances the pen.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    drawGlyph(target, slot->bitmap, x + pen + slot->bitmap_left, baseline - slot->bitmap_top, font.Color);
  });
  if (font.Underline) fillBand(target, x, baseline + face.UnderlineTop, width, face.UnderlineThickness, font.Color);
  if (font.StrikeOut) fillBand(target, x, baseline - face.StrikeOutTop, width, face.StrikeOutThickness, font.Color);
}

}  // namespace tavrel
