// Finding the font file for a font description in the system's font catalogue.
//
// FindFontFile asks for the scalable face nearest to the name, boldness and slant (the catalogue
// substitutes a similar family for a name it lacks) and says whether the face it chose is bold or
// slanted already, so text drawing knows what it must make synthetically. Internal to text
// drawing (FontFaces.cpp); any thread, under FontFacesLock.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/graphics/Font.h"

namespace tavrel {

// No face could be found or opened for a font; the message names the font and the reason.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FontFile {
  std::string Path;     // the font file
  int Index = 0;        // the face within it
  bool Bold = false;    // the face is bold already
  bool Italic = false;  // ... italic or oblique already
};

// Throws FontError when the catalogue offers no file at all for the font.
FontFile FindFontFile(const Font& font);

}  // namespace tavrel
