// The font catalogue on POSIX desktops is fontconfig: its substitutions and defaults choose the
// face, as every other program of the desktop would get it.
#include "platform/graphics/FontLookup.h"

#include <fontconfig/fontconfig.h>

namespace tavrel {

// Builds a fontconfig query from the name, weight and slant, lets fontconfig pick the closest
// scalable face, and reports the file it chose and whether that face is really bold or italic; it
// throws FontError when nothing usable comes back.
FontFile FindFontFile(const Font& font) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) throw FontError("fontconfig: out of memory");
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configured substitutions run before the defaults fill in what is still unset, and both run
  // before the match.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The query is freed whether or not a match came back; the match is a new pattern of its own.
  FcPatternDestroy(pattern);
  if (!match) throw FontError("fontconfig found no font at all for \"" + font.Name + "\"");
  FontFile chosen;
  FcChar8* file = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    chosen.Path = reinterpret_cast<const char*>(file);
  }
  // A missing index, weight or slant leaves the value already held.
  FcPatternGetInteger(match, FC_INDEX, 0, &chosen.Index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FcPatternDestroy(match);
  if (chosen.Path.empty()) throw FontError("fontconfig gave no font file for \"" + font.Name + "\"");
  // A demibold or heavier face counts as bold, and a medium one does not.
  chosen.Bold = weight >= FC_WEIGHT_DEMIBOLD;
  // Any slant other than roman counts as italic, so an oblique face does too.
  chosen.Italic = slant != FC_SLANT_ROMAN;
  return chosen;
}

}  // namespace tavrel
