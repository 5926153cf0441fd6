// The copy loops of RotateInto's inner runs: a scalar one and an AVX2 one with gathers.
#include <cstring>

#include "stage/styles/RotateSteps.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL_ROTATE_AVX2 1
#include <immintrin.h>
#endif

namespace tavrel::rotate {

void CopyInnerRun(const InnerRun& run) {
  std::int64_t u = run.u, v = run.v;
  for (std::int32_t k = 0; k < run.count; ++k, u += run.C, v += run.S) {
    if (Undecided(u) || Undecided(v)) [[unlikely]] {
      CopyByFormula(run, k);
      continue;
    }
    const std::uint8_t* from = run.source + std::size_t(v >> FracBits) * run.stride + 3 * std::size_t(u >> FracBits);
    std::memcpy(run.out + 3 * std::size_t(k), from, 3);
  }
}

#if TAVREL_ROTATE_AVX2

constexpr std::int64_t PrefetchAhead = 256;

bool HasVectorRuns() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Four pixels per step: their byte offsets in the source are computed in 64-bit lanes, the
// four 4-byte words are gathered, packed to twelve bytes and stored with one 16-byte store,
// whose last four bytes the next step overwrites. The inner run guarantees that the stepped
// coordinates are non-negative (so the logical shift is the floor) and that a decided pixel's
// fourth byte is still inside its row.
__attribute__((target("avx2"))) void CopyInnerRunVector(const InnerRun& run) {
  std::int32_t k = 0;
  if (run.count >= 8) {
    const __m256i step = _mm256_set_epi64x(3 * run.C, 2 * run.C, run.C, 0);
    const __m256i stepY = _mm256_set_epi64x(3 * run.S, 2 * run.S, run.S, 0);
    __m256i u = _mm256_add_epi64(_mm256_set1_epi64x(run.u), step);
    __m256i v = _mm256_add_epi64(_mm256_set1_epi64x(run.v), stepY);
    const __m256i four = _mm256_set1_epi64x(4 * run.C), fourY = _mm256_set1_epi64x(4 * run.S);
    const __m256i margin = _mm256_set1_epi64x(Margin), deciding = _mm256_set1_epi64x(DecidingBits);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i stride = _mm256_set1_epi64x(static_cast<std::int64_t>(run.stride));
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const int* base = reinterpret_cast<const int*>(run.source);
    // The source is read along a turned line that the hardware prefetcher cannot follow, so
    // the line PrefetchAhead pixels ahead is asked for early. A prefetch never faults, so the
    // points beyond the run or the source need no care.
    std::int64_t aheadU = run.u + PrefetchAhead * run.C, aheadV = run.v + PrefetchAhead * run.S;
    // Groups while a whole 16-byte store stays within the run.
    for (; k + 6 <= run.count; k += 4) {
      _mm_prefetch(reinterpret_cast<const char*>(run.source) + (aheadV >> FracBits) * std::int64_t(run.stride) +
                       3 * (aheadU >> FracBits),
                   _MM_HINT_T0);
      aheadU += 4 * run.C;
      aheadV += 4 * run.S;
      const __m256i du = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_add_epi64(u, margin), deciding), zero);
      const __m256i dv = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_add_epi64(v, margin), deciding), zero);
      if (!_mm256_testz_si256(_mm256_or_si256(du, dv), _mm256_or_si256(du, dv))) [[unlikely]] {
        InnerRun rest = run;
        rest.u = run.u + k * run.C;
        rest.v = run.v + k * run.S;
        rest.out = run.out + 3 * std::size_t(k);
        rest.dx = run.dx + k;
        rest.count = 4;
        CopyInnerRun(rest);
      } else {
        const __m256i sx = _mm256_srli_epi64(u, FracBits), sy = _mm256_srli_epi64(v, FracBits);
        const __m256i offset =
            _mm256_add_epi64(_mm256_mul_epu32(sy, stride), _mm256_add_epi64(sx, _mm256_add_epi64(sx, sx)));
        const __m128i words = _mm256_i64gather_epi32(base, offset, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(run.out + 3 * std::size_t(k)), _mm_shuffle_epi8(words, pack));
      }
      u = _mm256_add_epi64(u, four);
      v = _mm256_add_epi64(v, fourY);
    }
  }
  InnerRun tail = run;
  tail.u = run.u + k * run.C;
  tail.v = run.v + k * run.S;
  tail.out = run.out + 3 * std::size_t(k);
  tail.dx = run.dx + k;
  tail.count = run.count - k;
  CopyInnerRun(tail);
}

#else

bool HasVectorRuns() { return false; }
void CopyInnerRunVector(const InnerRun& run) { CopyInnerRun(run); }

#endif

}  // namespace tavrel::rotate
