// Text drawing on Windows through GDI (the contract is TextDrawing.h): the system chooses the face
// by its name, as every other Windows program would get it (its own substitutes for a name it
// lacks), and makes bold and italic itself. The line is drawn white on black into a 32-bit DIB
// section with grey antialiasing; each pixel's grey level is the glyph coverage, and the target is
// blended toward the font's colour by it, so the background stays (a clear brush).
#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/graphics/FontLookup.h"
#include "platform/graphics/CoverageBlend.h"
#include "platform/graphics/TextCharacters.h"
#include "platform/graphics/TextDrawing.h"
#include "platform/system/MulDiv.h"

// windows.h names GDI's own DrawTextW this way; ours is the one of TextDrawing.h.
#undef DrawText

namespace tavrel {
namespace {

constexpr std::size_t kMaxCachedFonts = 16;

// The character height GDI takes: negative for an em (points), positive for a cell height.
LONG GdiHeight(const Font& font) {
  const std::int32_t points = font.Size == 0 ? DefaultFontPoints : font.Size;
  const std::int32_t pixels = MulDiv(points > 0 ? points : -std::max(points, -1000000), DotsPerInchOf(font), 72);
  const LONG height = std::clamp<std::int32_t>(pixels, 1, MaxFontPixels);
  return points > 0 ? -height : height;
}

std::wstring WideCharacters(std::string_view text) {
  std::wstring wide;
  for (char32_t c : DecodeText(text)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
  }
  return wide;
}

// One memory DC with the fonts made so far; all use is under the mutex.
class GdiText {
 public:
  GdiText() : dc_(CreateCompatibleDC(nullptr)) {}
  ~GdiText() {
    Forget();
    if (dc_) DeleteDC(dc_);
  }

  std::mutex& Lock() { return mutex_; }
  HDC Dc() const { return dc_; }

  // Selects the font into the DC and returns its metrics. Throws FontError when GDI makes none.
  TEXTMETRICW Select(const Font& font) {
    if (!dc_) throw FontError("GDI gives no device context for text");
    const Key key{font.Name, font.Size, DotsPerInchOf(font), font.Bold, font.Italic, font.Underline, font.StrikeOut};
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
      if (fonts_.size() >= kMaxCachedFonts) Forget();
      LOGFONTW description{};
      description.lfHeight = GdiHeight(font);
      description.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
      description.lfItalic = font.Italic;
      description.lfUnderline = font.Underline;
      description.lfStrikeOut = font.StrikeOut;
      description.lfCharSet = DEFAULT_CHARSET;
      description.lfOutPrecision = OUT_TT_PRECIS;
      description.lfQuality = ANTIALIASED_QUALITY;  // grey levels, never colour fringes
      const std::wstring face = WideCharacters(font.Name).substr(0, LF_FACESIZE - 1);
      std::copy(face.begin(), face.end(), description.lfFaceName);
      HFONT made = CreateFontIndirectW(&description);
      if (!made) throw FontError("GDI cannot make the font \"" + font.Name + "\"");
      found = fonts_.emplace(key, made).first;
    }
    SelectObject(dc_, found->second);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics;
  }

 private:
  using Key = std::tuple<std::string, std::int32_t, std::int32_t, bool, bool, bool, bool>;
  void Forget() {
    if (dc_) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    for (auto& [key, handle] : fonts_) DeleteObject(handle);
    fonts_.clear();
  }

  std::mutex mutex_;
  HDC dc_;
  std::map<Key, HFONT> fonts_;
};

GdiText& Text() {
  static GdiText instance;
  return instance;
}

}  // namespace

TextExtent MeasureText(const Font& font, std::string_view text) {
  GdiText& gdi = Text();
  std::lock_guard lock(gdi.Lock());
  const TEXTMETRICW metrics = gdi.Select(font);
  const std::wstring wide = WideCharacters(text);
  SIZE size{0, metrics.tmHeight};
  if (!wide.empty()) GetTextExtentPoint32W(gdi.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return {static_cast<std::int32_t>(size.cx), static_cast<std::int32_t>(metrics.tmHeight)};
}

void DrawText(Bitmap& target, std::int32_t x, std::int32_t y, const Font& font, std::string_view text) {
  GdiText& gdi = Text();
  std::lock_guard lock(gdi.Lock());
  const TEXTMETRICW metrics = gdi.Select(font);
  const std::wstring wide = WideCharacters(text);
  if (target.isEmpty() || wide.empty()) return;
  SIZE size{};
  GetTextExtentPoint32W(gdi.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
  // Italic glyphs lean past their advance: room on the right for the overhang.
  const std::int32_t width = static_cast<std::int32_t>(size.cx) + metrics.tmMaxCharWidth / 2 + 2;
  const std::int32_t height = metrics.tmHeight;
  // Only the part that lands on the bitmap is rendered.
  const std::int32_t x0 = std::max(0, -x), x1 = std::min(width, target.width() - x);
  const std::int32_t y0 = std::max(0, -y), y1 = std::min(height, target.height() - y);
  if (x0 >= x1 || y0 >= y1) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(gdi.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!canvas || !bits) throw FontError("GDI cannot make room to draw text in \"" + font.Name + "\"");
  HGDIOBJ previous = SelectObject(gdi.Dc(), canvas);
  GdiFlush();
  std::fill_n(static_cast<std::uint32_t*>(bits), std::size_t(width) * std::size_t(height), 0u);
  SetBkMode(gdi.Dc(), TRANSPARENT);
  SetTextColor(gdi.Dc(), RGB(255, 255, 255));
  SetTextAlign(gdi.Dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
  TextOutW(gdi.Dc(), 0, 0, wide.c_str(), static_cast<int>(wide.size()));
  GdiFlush();
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  for (std::int32_t r = y0; r < y1; ++r) {
    const std::uint8_t* in = pixels + (std::size_t(r) * width + x0) * 4;
    std::uint8_t* out = target.row(y + r) + 3 * std::size_t(x + x0);
    for (std::int32_t c = x0; c < x1; ++c, in += 4, out += 3) {
      const unsigned coverage = std::max({in[0], in[1], in[2]});
      if (coverage) BlendByCoverage(out, font.Color, coverage);
    }
  }
  SelectObject(gdi.Dc(), previous);
  DeleteObject(canvas);
}

}  // namespace tavrel
