#include "platform/graphics/Drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrel {
namespace {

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

void DrawAt(Bitmap& target, const Bitmap& source, Point at) {
  DrawClipped(target, source, at, target.rect());
}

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
    std::memcpy(target.row(y) + std::size_t(area.Left) * 3,
                source.row(y - at.y) + std::size_t(area.Left - at.x) * 3, bytes);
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
    const std::uint32_t* off = offsets.data();
    const std::size_t n = offsets.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t* p = in + off[k];
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out += 3;
    }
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
  for (std::int32_t y = a.Top + 1; y < a.Bottom; ++y) std::memcpy(target.row(y) + std::size_t(a.Left) * 3, first, bytes);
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
