// The copy loops of RotateInto's inner runs: a scalar one, and one that works out the source
// offsets of four pixels at a time in AVX2. (An eight-wide AVX-512 loop measured slower.)
#include <cstring>

#include "stage/styles/RotateSteps.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVREL_ROTATE_AVX2 1
#include <immintrin.h>
#endif

namespace tavrel::rotate {

// The source is read along a turned line that the hardware prefetcher cannot follow, so the
// copy loops ask early for the line about PrefetchAhead pixels further along the run: its
// byte distance is nearly constant, worked out once per run. A prefetch never faults, so a
// point beyond the run or the source needs no care.
constexpr std::int64_t PrefetchAhead = 256;

std::intptr_t PrefetchDelta(const InnerRun& run) {
  const std::int64_t across = (PrefetchAhead * run.C) >> FracBits, down = (PrefetchAhead * run.S) >> FracBits;
  return static_cast<std::intptr_t>(down * std::int64_t(run.stride) + 3 * across);
}

void CopyInnerRun(const InnerRun& run) {
  std::int64_t u = run.u, v = run.v;
  [[maybe_unused]] const std::uintptr_t ahead = std::uintptr_t(PrefetchDelta(run));
  for (std::int32_t k = 0; k < run.count; ++k, u += run.C, v += run.S) {
    if (Undecided(u) || Undecided(v)) [[unlikely]] {
      CopyByFormula(run, k);
      continue;
    }
    const std::uint8_t* from = run.source + std::size_t(v >> FracBits) * run.stride + 3 * std::size_t(u >> FracBits);
#if defined(__GNUC__) || defined(__clang__)
    if ((k & 3) == 0) __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(from) + ahead));
#endif
    std::memcpy(run.out + 3 * std::size_t(k), from, 3);
  }
}

RunCopier FastestRunCopier() {
  if (HasAvx2Runs()) return CopyInnerRunAvx2;
  return CopyInnerRun;
}

#if TAVREL_ROTATE_AVX2

// The pixels [k, k + count) of a run, as a run of their own.
InnerRun Part(const InnerRun& run, std::int32_t k, std::int32_t count) {
  InnerRun part = run;
  part.u = run.u + k * run.C;
  part.v = run.v + k * run.S;
  part.out = run.out + 3 * std::size_t(k);
  part.dx = run.dx + k;
  part.count = count;
  return part;
}

bool HasAvx2Runs() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Four pixels per step: their byte offsets in the source are computed in 64-bit lanes, and the
// four 4-byte words are copied with 4-byte stores; the last one's fourth byte lands on a pixel
// that a later step writes. The inner run guarantees that the stepped coordinates are
// non-negative (so the logical shift is the floor) and that a decided pixel's fourth byte is
// still inside its row.
__attribute__((target("avx2"))) void CopyInnerRunAvx2(const InnerRun& run) {
  std::int32_t k = 0;
  if (run.count >= 5) {
    const __m256i step = _mm256_set_epi64x(3 * run.C, 2 * run.C, run.C, 0);
    const __m256i stepY = _mm256_set_epi64x(3 * run.S, 2 * run.S, run.S, 0);
    __m256i u = _mm256_add_epi64(_mm256_set1_epi64x(run.u), step);
    __m256i v = _mm256_add_epi64(_mm256_set1_epi64x(run.v), stepY);
    const __m256i four = _mm256_set1_epi64x(4 * run.C), fourY = _mm256_set1_epi64x(4 * run.S);
    const __m256i margin = _mm256_set1_epi64x(Margin), deciding = _mm256_set1_epi64x(DecidingBits);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i stride = _mm256_set1_epi64x(static_cast<std::int64_t>(run.stride));
    const std::uintptr_t source = reinterpret_cast<std::uintptr_t>(run.source);
    const std::intptr_t ahead = PrefetchDelta(run);
    // Groups while the stray fourth byte still falls inside the run.
    for (; k + 5 <= run.count; k += 4) {
      const __m256i du = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_add_epi64(u, margin), deciding), zero);
      const __m256i dv = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_add_epi64(v, margin), deciding), zero);
      if (!_mm256_testz_si256(_mm256_or_si256(du, dv), _mm256_or_si256(du, dv))) [[unlikely]] {
        CopyInnerRun(Part(run, k, 4));
      } else {
        const __m256i sx = _mm256_srli_epi64(u, FracBits), sy = _mm256_srli_epi64(v, FracBits);
        const __m256i offset =
            _mm256_add_epi64(_mm256_mul_epu32(sy, stride), _mm256_add_epi64(sx, _mm256_add_epi64(sx, sx)));
        // Four plain loads beat the gather instruction here; each 4-byte store overlaps the
        // next pixel by one byte, which the next store puts right.
        alignas(32) std::uint64_t at[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), offset);
        _mm_prefetch(reinterpret_cast<const char*>(source + at[0] + std::uintptr_t(ahead)), _MM_HINT_T0);
        std::uint8_t* to = run.out + 3 * std::size_t(k);
        std::uint32_t w0, w1, w2, w3;
        std::memcpy(&w0, run.source + at[0], 4);
        std::memcpy(&w1, run.source + at[1], 4);
        std::memcpy(&w2, run.source + at[2], 4);
        std::memcpy(&w3, run.source + at[3], 4);
        std::memcpy(to, &w0, 4);
        std::memcpy(to + 3, &w1, 4);
        std::memcpy(to + 6, &w2, 4);
        std::memcpy(to + 9, &w3, 4);
      }
      u = _mm256_add_epi64(u, four);
      v = _mm256_add_epi64(v, fourY);
    }
  }
  CopyInnerRun(Part(run, k, run.count - k));
}

#else

bool HasAvx2Runs() { return false; }
void CopyInnerRunAvx2(const InnerRun& run) { CopyInnerRun(run); }

#endif

}  // namespace tavrel::rotate
