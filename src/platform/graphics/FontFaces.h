// Opened FreeType faces for Font descriptions, found through FindFontFile and kept for reuse.
//
// Internal to text drawing (TextDrawing.cpp): callers outside platform/graphics use Font and the
// functions of TextDrawing.h. FaceFor returns a face sized for the font, with its vertical
// metrics in whole pixels and whether bold or italic must be made synthetically. The reference
// stays valid until the next FaceFor call. Callers hold FontFacesLock while they use a face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/FontLookup.h"  // FontError

namespace tavrel {

struct FontFace {
  FT_Face Face = nullptr;
  std::string File;               // the font file the font catalogue chose
  bool EmboldenGlyphs = false;    // bold asked for, the face is not bold
  bool SlantGlyphs = false;       // italic asked for, the face is upright
  std::int32_t Ascent = 0;        // pixels above the baseline a line takes
  std::int32_t Descent = 0;       // pixels below it
  std::int32_t UnderlineTop = 0;  // first row of the underline, below the baseline
  std::int32_t UnderlineThickness = 1;
  std::int32_t StrikeOutTop = 0;  // first row of the strike-out line, above the baseline
  std::int32_t StrikeOutThickness = 1;
};

std::mutex& FontFacesLock();

// Throws FontError when the font catalogue finds no face or FreeType cannot open it.
const FontFace& FaceFor(const Font& font);

}  // namespace tavrel
