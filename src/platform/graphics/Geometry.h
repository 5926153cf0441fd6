// Rectangles and colours as the whole system uses them.
//
// A rectangle is (Left, Top, Right, Bottom) with the origin at the top left and y downwards;
// it covers Left <= x < Right and Top <= y < Bottom, so Right is one past the last column.
// A colour is 0x00BBGGRR, the way settings files store it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tavrel {

using Colour = std::uint32_t;

constexpr std::uint8_t RedOf(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr Colour MakeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  constexpr std::int32_t width() const { return Right - Left; }
  constexpr std::int32_t height() const { return Bottom - Top; }
  constexpr bool isEmpty() const { return Right <= Left || Bottom <= Top; }

  // Swaps reversed edges, so a rectangle with Right < Left covers Right..Left.
  constexpr Rect normalized() const {
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
  }
  constexpr Rect intersected(const Rect& o) const {
    return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
  }
  constexpr Rect translated(std::int32_t dx, std::int32_t dy) const {
    return {Left + dx, Top + dy, Right + dx, Bottom + dy};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tavrel
