/*
 * Blends a run of bytes toward a source run by a percentage, with a portable routine and an AVX2
 * one that BlendBitmaps chooses between per call. BlendRun blends sixteen bytes at a time where
 * SSE2 is compiled in, then finishes byte by byte with BlendByte. BlendRunAvx2 blends thirty-two
 * bytes at a time and hands the remainder to BlendRun. HasAvx2Blend asks the processor once and
 * keeps the answer; builds other than x86-64 GCC or Clang report false and make the AVX2 entry
 * plain BlendRun.
 */
#include "stage/styles/BlendRuns.h"

#include "stage/styles/BlendBitmaps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL_BLEND_AVX2 1
#include <immintrin.h>
#endif

namespace tavrel::blend {

// Both loops widen the bytes to 16-bit lanes: the products stay below 25501, and DivideBy100's
// multiply-high by 20972 and shift by 5 give both truncated quotients exactly.
constexpr short Magic = 20972;

void BlendRun(std::uint8_t* t, const std::uint8_t* s, std::size_t count, std::uint8_t q) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi16(static_cast<short>(100 - q));
  const __m128i take = _mm_set1_epi16(static_cast<short>(q));
  const __m128i magic = _mm_set1_epi16(Magic);
  const __m128i zero = _mm_setzero_si128();
  auto shares = [&](__m128i tw, __m128i sw) {
    // The product of a byte and at most 100 fits an unsigned 16-bit lane, so the low-half multiply
    // loses nothing. For t = 255 and q = 50: 12750 * 20972 >> 16 is 4080, and 4080 >> 5 is 127, so
    // the two shares give 254.
    const __m128i a = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(tw, keep), magic), 5);
    const __m128i b = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(sw, take), magic), 5);
    return _mm_add_epi16(a, b);
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i lo = shares(_mm_unpacklo_epi8(tv, zero), _mm_unpacklo_epi8(sv, zero));
    const __m128i hi = shares(_mm_unpackhi_epi8(tv, zero), _mm_unpackhi_epi8(sv, zero));
    // The sums never pass 255, so the saturating pack never clamps; lo holds bytes 0..7 and hi
    // bytes 8..15, so packing keeps their order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_packus_epi16(lo, hi));
  }
#endif
  // The remainder of fewer than sixteen bytes, or every byte where SSE2 is not compiled in.
  for (; i < count; ++i) t[i] = BlendByte(t[i], s[i], q);
}

#if TAVREL_BLEND_AVX2

bool HasAvx2Blend() {
  // A function-local static, so the processor is asked only on the first call.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Unpacking and packing work within each 128-bit half alike, so the bytes keep their order.
__attribute__((target("avx2"))) void BlendRunAvx2(std::uint8_t* t, const std::uint8_t* s, std::size_t count,
                                                  std::uint8_t q) {
  std::size_t i = 0;
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(100 - q));
  const __m256i take = _mm256_set1_epi16(static_cast<short>(q));
  const __m256i magic = _mm256_set1_epi16(Magic);
  const __m256i zero = _mm256_setzero_si256();
  auto shares = [&](__m256i tw, __m256i sw) __attribute__((target("avx2"))) {
    const __m256i a = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(tw, keep), magic), 5);
    const __m256i b = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(sw, take), magic), 5);
    return _mm256_add_epi16(a, b);
  };
  for (; i + 32 <= count; i += 32) {
    const __m256i tv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i lo = shares(_mm256_unpacklo_epi8(tv, zero), _mm256_unpacklo_epi8(sv, zero));
    const __m256i hi = shares(_mm256_unpackhi_epi8(tv, zero), _mm256_unpackhi_epi8(sv, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + i), _mm256_packus_epi16(lo, hi));
  }
  // BlendRun may still take one more sixteen-byte block from this remainder before its byte loop.
  BlendRun(t + i, s + i, count - i, q);
}

#else

bool HasAvx2Blend() { return false; }
void BlendRunAvx2(std::uint8_t* t, const std::uint8_t* s, std::size_t count, std::uint8_t q) {
  BlendRun(t, s, count, q);
}

#endif

}  // namespace tavrel::blend
