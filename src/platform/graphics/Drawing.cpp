#include "platform/graphics/Drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVREL_GATHER_SSSE3 1
#endif

namespace tavrel {
namespace {

// Groups of four destination pixels whose source bytes lie within one 32-byte window (stretches
// and squeezes up to about 2.4 times): two loads, two byte shuffles, an or and one store per
// group instead of four pixel copies. Built once per copy; the mapping is the same for every row.
constexpr std::uint32_t GatherWindow = 32;

struct GatherPlan {
  std::vector<std::uint32_t> base;                  // the window's source byte offset
  std::vector<std::array<std::uint8_t, 32>> masks;  // shuffle of the window's low, high half
  std::size_t groups = 0;                           // leading groups that take this path
  std::uint32_t maxBase = 0;
  bool narrow = true;  // every window fits in 16 bytes: the high half is never needed
};

GatherPlan PlanGather(const std::vector<std::uint32_t>& offsets) {
  GatherPlan plan;
  const std::size_t n = offsets.size();
  // Each group stores 16 bytes, 4 past its 12: the two pixels after it must still follow.
  for (std::size_t g = 0; 4 * g + 6 <= n; ++g) {
    std::uint32_t lo = offsets[4 * g], hi = lo;
    for (std::size_t j = 1; j < 4; ++j) {
      lo = std::min(lo, offsets[4 * g + j]);
      hi = std::max(hi, offsets[4 * g + j]);
    }
    if (hi + 3 - lo > GatherWindow) break;
    if (hi + 3 - lo > 16) plan.narrow = false;
    std::array<std::uint8_t, 32> m;
    m.fill(0x80);  // a set top bit makes the shuffle yield 0
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t c = 0; c < 3; ++c) {
        const std::uint32_t at = offsets[4 * g + j] - lo + std::uint32_t(c);
        if (at < 16) {
          m[3 * j + c] = std::uint8_t(at);
        } else {
          m[16 + 3 * j + c] = std::uint8_t(at - 16);
        }
      }
    }
    plan.base.push_back(lo);
    plan.masks.push_back(m);
    plan.maxBase = std::max(plan.maxBase, lo);
    plan.groups = g + 1;
  }
  return plan;
}

#ifdef TAVREL_GATHER_SSSE3
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// The caller makes sure GatherWindow bytes are readable at every window of this row.
__attribute__((target("ssse3"))) void GatherGroups(std::uint8_t* out, const std::uint8_t* in, const GatherPlan& plan) {
  if (plan.narrow) {
    for (std::size_t g = 0; g < plan.groups; ++g) {
      const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + plan.base[g])),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(plan.masks[g].data())));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12 * g), v);
    }
    return;
  }
  for (std::size_t g = 0; g < plan.groups; ++g) {
    const std::uint8_t* w = in + plan.base[g];
    const std::uint8_t* m = plan.masks[g].data();
    const __m128i low = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
    const __m128i high = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12 * g), _mm_or_si128(low, high));
  }
}
#endif

// One axis of a copy: destination pixels [first, last) of the target, and for each the source
// index it reads.
struct AxisMap {
  std::int32_t first = 0, last = 0;
  std::vector<std::int32_t> source;  // source pixel for destination first + k
  bool identity = false;             // source[k] == source[0] + k: a plain run
};

// Maps destination span [toLo, toHi) onto source span [fromLo, fromHi), clipped to [0, limit).
AxisMap MapAxis(std::int32_t toLo, std::int32_t toHi, std::int32_t fromLo, std::int32_t fromHi, bool mirror,
                std::int32_t limit) {
  AxisMap m;
  m.first = std::max(toLo, 0);
  m.last = std::min(toHi, limit);
  if (m.last <= m.first) {
    m.last = m.first;
    return m;
  }
  const std::int64_t dw = std::int64_t(toHi) - toLo;
  const std::int64_t sw = std::int64_t(fromHi) - fromLo;
  m.source.resize(std::size_t(m.last - m.first));
  for (std::int32_t x = m.first; x < m.last; ++x) {
    const std::int64_t i = x - toLo;
    std::int64_t s = (2 * i + 1) * sw / (2 * dw);  // the source pixel under the centre
    if (mirror) s = sw - 1 - s;
    m.source[std::size_t(x - m.first)] = static_cast<std::int32_t>(fromLo + s);
  }
  m.identity = !mirror && sw == dw;
  return m;
}

}  // namespace

void CopyWhole(Bitmap& target, const Bitmap& source) { DrawAt(target, source, {0, 0}); }

void DrawAt(Bitmap& target, const Bitmap& source, Point at) { DrawClipped(target, source, at, target.rect()); }

void DrawClipped(Bitmap& target, const Bitmap& source, Point at, const Rect& clip) {
  if (target.isEmpty() || source.isEmpty()) return;
  if (at.x == 0 && at.y == 0 && target.width() == source.width() && target.height() == source.height() &&
      target.stride() == source.stride() && clip.Left <= 0 && clip.Top <= 0 && clip.Right >= target.width() &&
      clip.Bottom >= target.height()) {
    std::memcpy(target.data(), source.data(), target.byteSize());  // the common fast path
    return;
  }
  const Rect area = source.rect().translated(at.x, at.y).intersected(target.rect()).intersected(clip);
  if (area.isEmpty()) return;
  const std::size_t bytes = std::size_t(area.width()) * 3;
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    std::memcpy(target.row(y) + std::size_t(area.Left) * 3, source.row(y - at.y) + std::size_t(area.Left - at.x) * 3,
                bytes);
  }
}

void StretchCopy(Bitmap& target, const Rect& to, const Bitmap& source, const Rect& from) {
  if (target.isEmpty() || source.isEmpty()) return;
  const bool mirrorX = (to.Right < to.Left) != (from.Right < from.Left);
  const bool mirrorY = (to.Bottom < to.Top) != (from.Bottom < from.Top);
  const Rect d = to.normalized();
  const Rect s = from.normalized().intersected(source.rect());
  if (d.isEmpty() || s.isEmpty()) return;

  const AxisMap xs = MapAxis(d.Left, d.Right, s.Left, s.Right, mirrorX, target.width());
  const AxisMap ys = MapAxis(d.Top, d.Bottom, s.Top, s.Bottom, mirrorY, target.height());
  if (xs.last <= xs.first || ys.last <= ys.first) return;

  const std::size_t rowBytes = std::size_t(xs.last - xs.first) * 3;
  std::vector<std::uint32_t> offsets;  // byte offset in the source row for each destination pixel
  if (!xs.identity) {
    offsets.resize(xs.source.size());
    for (std::size_t k = 0; k < offsets.size(); ++k) offsets[k] = std::uint32_t(xs.source[k]) * 3;
  }
  GatherPlan plan;
#ifdef TAVREL_GATHER_SSSE3
  if (!xs.identity && HasSsse3()) plan = PlanGather(offsets);
#endif
  std::int32_t previousSourceRow = -1;
  for (std::int32_t y = ys.first; y < ys.last; ++y) {
    const std::int32_t sy = ys.source[std::size_t(y - ys.first)];
    std::uint8_t* out = target.row(y) + std::size_t(xs.first) * 3;
    if (sy == previousSourceRow) {
      // A magnified row repeats the one above: copy the finished row instead of sampling again.
      std::memcpy(out, target.row(y - 1) + std::size_t(xs.first) * 3, rowBytes);
      continue;
    }
    previousSourceRow = sy;
    const std::uint8_t* in = source.row(sy);
    if (xs.identity) {
      std::memcpy(out, in + std::size_t(xs.source[0]) * 3, rowBytes);
      continue;
    }
    // Pixels move as 4-byte words: each store's fourth byte is overwritten by the next pixel,
    // and the last pixel of the run is stored as 3 bytes. A 4-byte read of the source row's last
    // pixel stays inside the bitmap unless it is the last row without padding; that one pixel is
    // read as 3 bytes.
    std::size_t k = 0;
#ifdef TAVREL_GATHER_SSSE3
    const bool windowsReadable = std::size_t(sy) * source.stride() + plan.maxBase + GatherWindow <= source.byteSize();
    if (plan.groups > 0 && windowsReadable) {
      GatherGroups(out, in, plan);
      k = 4 * plan.groups;
      out += 3 * k;
    }
#endif
    const std::uint32_t* off = offsets.data();
    const std::size_t n = offsets.size();
    const bool wordReadsSafe = sy + 1 < source.height() || source.stride() >= std::size_t(source.width()) * 3 + 1;
    const std::uint32_t lastOffset = std::uint32_t(source.width() - 1) * 3;
    for (; k + 1 < n; ++k) {
      std::uint32_t word;
      if (wordReadsSafe || off[k] != lastOffset) {
        std::memcpy(&word, in + off[k], 4);
      } else {
        word = std::uint32_t(in[off[k]]) | std::uint32_t(in[off[k] + 1]) << 8 | std::uint32_t(in[off[k] + 2]) << 16;
      }
      std::memcpy(out, &word, 4);
      out += 3;
    }
    std::memcpy(out, in + off[n - 1], 3);
  }
}

void FillRect(Bitmap& target, const Rect& area, Colour colour) {
  const Rect a = area.intersected(target.rect());
  if (target.isEmpty() || a.isEmpty()) return;
  const std::uint8_t b = BlueOf(colour), g = GreenOf(colour), r = RedOf(colour);
  std::uint8_t* first = target.row(a.Top) + std::size_t(a.Left) * 3;
  for (std::int32_t x = 0; x < a.width(); ++x) {
    first[3 * x] = b;
    first[3 * x + 1] = g;
    first[3 * x + 2] = r;
  }
  const std::size_t bytes = std::size_t(a.width()) * 3;
  for (std::int32_t y = a.Top + 1; y < a.Bottom; ++y)
    std::memcpy(target.row(y) + std::size_t(a.Left) * 3, first, bytes);
}

void FillOutside(Bitmap& target, const Rect& area, const Rect& keep, Colour colour) {
  const Rect a = area.intersected(target.rect());
  const Rect k = keep.normalized().intersected(a);
  if (k.isEmpty()) {
    FillRect(target, a, colour);
    return;
  }
  // The bands above and below `keep` span the whole width; those beside it only its rows.
  FillRect(target, {a.Left, a.Top, a.Right, k.Top}, colour);
  FillRect(target, {a.Left, k.Bottom, a.Right, a.Bottom}, colour);
  FillRect(target, {a.Left, k.Top, k.Left, k.Bottom}, colour);
  FillRect(target, {k.Right, k.Top, a.Right, k.Bottom}, colour);
}

void DrawTiled(Bitmap& target, const Rect& area, const Bitmap& tile) {
  if (tile.isEmpty()) return;
  const std::int32_t rows = (area.Bottom - area.Top) / tile.height() + 1;
  const std::int32_t columns = (area.Right - area.Left) / tile.width() + 1;
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      DrawAt(target, tile, {area.Left + tile.width() * j, area.Top + tile.height() * i});
    }
  }
}

void DrawTransparent(Bitmap& target, const Bitmap& source, Point at, Colour leaveOut, const Rect& clip) {
  if (target.isEmpty() || source.isEmpty()) return;
  const Rect area = source.rect().translated(at.x, at.y).intersected(target.rect()).intersected(clip);
  if (area.isEmpty()) return;
  const std::uint8_t b = BlueOf(leaveOut), g = GreenOf(leaveOut), r = RedOf(leaveOut);
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    const std::uint8_t* in = source.row(y - at.y) + std::size_t(area.Left - at.x) * 3;
    std::uint8_t* out = target.row(y) + std::size_t(area.Left) * 3;
    for (std::int32_t x = area.Left; x < area.Right; ++x, in += 3, out += 3) {
      if (in[0] == b && in[1] == g && in[2] == r) continue;
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

}  // namespace tavrel
