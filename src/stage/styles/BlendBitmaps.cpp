#include "stage/styles/BlendBitmaps.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrel {

namespace {

// All bytes of a pixel are treated alike, so a row is blended as one run of bytes.
void blendRun(std::uint8_t* t, const std::uint8_t* s, std::size_t count, std::uint8_t q) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, widened to 16-bit lanes: the products stay below 25501, and
  // DivideBy100's multiply-high gives both truncated quotients exactly.
  const __m128i keep = _mm_set1_epi16(static_cast<short>(100 - q));
  const __m128i take = _mm_set1_epi16(static_cast<short>(q));
  const __m128i magic = _mm_set1_epi16(static_cast<short>(20972));
  const __m128i zero = _mm_setzero_si128();
  auto shares = [&](__m128i tw, __m128i sw) {
    const __m128i a = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(tw, keep), magic), 5);
    const __m128i b = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(sw, take), magic), 5);
    return _mm_add_epi16(a, b);
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i lo = shares(_mm_unpacklo_epi8(tv, zero), _mm_unpacklo_epi8(sv, zero));
    const __m128i hi = shares(_mm_unpackhi_epi8(tv, zero), _mm_unpackhi_epi8(sv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) t[i] = BlendByte(t[i], s[i], q);
}

}  // namespace

void BlendBitmaps(Bitmap& target, const Bitmap& source, std::uint8_t percent) {
  const std::uint8_t q = std::min<std::uint8_t>(percent, 100);
  if (q == 0) return;
  const std::int32_t width = std::min(target.width(), source.width());
  const std::int32_t height = std::min(target.height(), source.height());
  if (width <= 0 || height <= 0) return;
  const std::size_t rowBytes = std::size_t(width) * 3;
  for (std::int32_t y = 0; y < height; ++y) blendRun(target.row(y), source.row(y), rowBytes, q);
}

}  // namespace tavrel
