/*
 * Turns bytes into the characters they draw: at each position a well-formed UTF-8 sequence is
 * taken whole, otherwise one byte is read as Windows-1252, and DecodeText then drops control
 * characters.
 */
#include "platform/graphics/TextCharacters.h"

namespace tavrel {
namespace {

// Windows-1252 for the bytes 0x80..0x9F; the rest of its upper half equals Latin-1.
constexpr char32_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80..0x9F need the table; every other byte is its own code point.
char32_t fromWindows1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : b; }

// One UTF-8 sequence at `i` (advancing past it), or the single byte as Windows-1252.
char32_t nextCharacter(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t c = 0, minimum = 0;
  // The leads ED and F4 narrow the second byte's range below, which keeps out surrogates and
  // anything above U+10FFFF.
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
    if (lead == 0xF4) secondHigh = 0x8F;
  }
  bool valid = length > 0 && i + length <= s.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const unsigned char b = byte(i + k);
    const unsigned char low = k == 1 ? secondLow : 0x80, high = k == 1 ? secondHigh : 0xBF;
    valid = b >= low && b <= high;
    c = (c << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 passes the byte checks but gives 0, below 0x800,
  // so only E0 is consumed and read as U+00E0, and the following bytes are read afresh.
  if (valid && c >= minimum) {
    i += length;
    return c;
  }
  ++i;
  return fromWindows1252(lead);
}

}  // namespace

std::u32string DecodeText(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCharacter(text, i);
    // Undefined Windows-1252 bytes such as 0x81 come back as U+0081 and are dropped here too.
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) out.push_back(c);
  }
  return out;
}

}  // namespace tavrel
