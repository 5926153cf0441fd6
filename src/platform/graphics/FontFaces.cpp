#include "platform/graphics/FontFaces.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/system/MulDiv.h"

namespace tavrel {
namespace {

// A handful of caption fonts are in use at a time; more than this many means the fonts keep
// changing, and the old ones are not worth keeping.
constexpr std::size_t MaxCachedFaces = 16;

// Name, bold, italic, size, dots per inch: the font catalogue is asked once per description.
using FaceKey = std::tuple<std::string, bool, bool, std::int32_t, std::int32_t>;

std::int32_t ceilPixels(double fontUnits, double pixelsPerUnit) {
  return static_cast<std::int32_t>(std::ceil(fontUnits * pixelsPerUnit - 1e-6));
}
std::int32_t roundPixels(double fontUnits, double pixelsPerUnit) {
  return static_cast<std::int32_t>(std::lround(fontUnits * pixelsPerUnit));
}

const TT_OS2* windowsMetrics(FT_Face face) {
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (!os2 || os2->version == 0xFFFF || os2->usWinAscent + os2->usWinDescent == 0) return nullptr;
  return os2;
}

// The em in pixels for the font's size (see Font.h).
std::int32_t emPixels(const Font& font, FT_Face face) {
  const std::int32_t points = font.Size == 0 ? DefaultFontPoints : font.Size;
  std::int64_t em = 0;
  if (points > 0) {
    em = MulDiv(points, DotsPerInchOf(font), 72);
  } else {
    // A cell height: the em is the part of it the face's em takes.
    const std::int64_t cell = MulDiv(-std::max(points, -1000000), DotsPerInchOf(font), 72);
    const TT_OS2* os2 = windowsMetrics(face);
    const double cellUnits =
        os2 ? double(os2->usWinAscent) + os2->usWinDescent : double(face->ascender) - double(face->descender);
    em = (FT_IS_SCALABLE(face) && cellUnits > 0) ? std::llround(cell * double(face->units_per_EM) / cellUnits) : cell;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(em, 1, MaxFontPixels));
}

void setSize(FT_Face face, std::int32_t em, const std::string& file) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0) return;
  // A face of bitmap strikes only: take the strike nearest in height.
  if (face->num_fixed_sizes <= 0)
    throw FontError("cannot size font \"" + file + "\" to " + std::to_string(em) + " pixels");
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - em) < std::abs(face->available_sizes[best].height - em)) best = i;
  }
  if (FT_Select_Size(face, best) != 0) throw FontError("cannot select a size of font \"" + file + "\"");
}

void measureFace(FontFace& f, std::int32_t em) {
  FT_Face face = f.Face;
  if (FT_IS_SCALABLE(face)) {
    const double scale = double(em) / face->units_per_EM;
    if (const TT_OS2* os2 = windowsMetrics(face)) {
      f.Ascent = ceilPixels(os2->usWinAscent, scale);
      f.Descent = ceilPixels(os2->usWinDescent, scale);
      if (os2->yStrikeoutSize > 0) {
        f.StrikeOutThickness = std::max(1, roundPixels(os2->yStrikeoutSize, scale));
        f.StrikeOutTop = roundPixels(os2->yStrikeoutPosition, scale);
      }
    } else {
      f.Ascent = ceilPixels(face->ascender, scale);
      f.Descent = ceilPixels(-face->descender, scale);
    }
    f.UnderlineThickness = std::max(1, roundPixels(face->underline_thickness, scale));
    // underline_position is the centre of the line, negative below the baseline.
    f.UnderlineTop = std::max(1, roundPixels(-face->underline_position, scale) - f.UnderlineThickness / 2);
  } else {
    f.Ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
    f.Descent = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
    f.UnderlineTop = 1;
  }
  if (f.StrikeOutTop <= 0) f.StrikeOutTop = std::max(1, em * 3 / 10);  // about half the x-height
  f.StrikeOutThickness = std::max(1, f.StrikeOutThickness);
  if (f.StrikeOutThickness == 1 && f.UnderlineThickness > 1) f.StrikeOutThickness = f.UnderlineThickness;
  // Keep the underline inside the cell, as the text's height promises.
  f.UnderlineTop = std::min(f.UnderlineTop, std::max(0, f.Descent - f.UnderlineThickness));
}

class FaceCache {
 public:
  ~FaceCache() {
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
  }

  const FontFace& faceFor(const Font& font) {
    const FaceKey key{font.Name, font.Bold, font.Italic, font.Size, DotsPerInchOf(font)};
    if (auto found = faces_.find(key); found != faces_.end()) return *found->second;
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      throw FontError("FreeType cannot start");
    }
    const FontFile chosen = FindFontFile(font);
    auto entry = std::unique_ptr<FontFace, FaceCloser>(new FontFace);
    if (FT_New_Face(library_, chosen.Path.c_str(), chosen.Index, &entry->Face) != 0) {
      entry->Face = nullptr;
      throw FontError("FreeType cannot open font file \"" + chosen.Path + "\"");
    }
    entry->File = chosen.Path;
    const std::int32_t em = emPixels(font, entry->Face);
    setSize(entry->Face, em, chosen.Path);
    entry->EmboldenGlyphs = font.Bold && !chosen.Bold;
    entry->SlantGlyphs = font.Italic && !chosen.Italic;
    measureFace(*entry, em);
    if (faces_.size() >= MaxCachedFaces) faces_.clear();
    return *faces_.emplace(key, std::move(entry)).first->second;
  }

 private:
  struct FaceCloser {
    void operator()(FontFace* f) const {
      if (f->Face) FT_Done_Face(f->Face);
      delete f;
    }
  };
  FT_Library library_ = nullptr;
  std::map<FaceKey, std::unique_ptr<FontFace, FaceCloser>> faces_;
};

FaceCache& cache() {
  static FaceCache instance;
  return instance;
}

}  // namespace

std::mutex& FontFacesLock() {
  static std::mutex lock;
  return lock;
}

const FontFace& FaceFor(const Font& font) { return cache().faceFor(font); }

}  // namespace tavrel
