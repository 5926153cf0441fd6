// The rectangle styles 1..57 as data: for each style the pieces it copies, each a destination
// rectangle D in the frame and a source rectangle S in the picture, every coordinate a small
// linear expression over the frame quantities (W, X, Wh, Xh, b, W÷20, (W−X)÷2, ...).
//
// The pieces before the last are drawn (and marked for repaint) by the composer whatever the
// progress; the last pair is the D and S that the frame finish copies. Styles 18..28 and 29..34
// are styles 1..11 and 12..17 along y: they are made by transposing those rows (X↔Y, W↔H,
// left↔top, right↔bottom, mirrored left-right ↔ mirrored top-bottom).
//
// Beyond the picture's edge: in the last twentieth of styles 16, 17, 33 and 34 the smear strip
// S reaches past the picture. The rectangle copy cuts S to the picture and stretches what is
// left over D, and there D is exactly as wide as what is left, so the smear ends as a plain
// copy and the last frames meet the finished picture without a jump.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics/Geometry.h"
#include "stage/FrameQuantities.h"

namespace tavrel {

// The values a coordinate may be built from.
enum class Term : std::uint8_t {
  One,
  W,
  H,
  X,
  Y,
  Xh,
  Yh,
  Wh,
  Hh,
  Bx,  // fold band width of styles 14, 15 (from X and W)
  By,  // fold band width of styles 31, 32 (from Y and H)
  W20,
  H20,  // W ÷ 20, H ÷ 20
  HalfWmX,
  HalfWpX,
  HalfHmY,
  HalfHpY,  // (W−X)÷2, (W+X)÷2, (H−Y)÷2, (H+Y)÷2
  Count
};
constexpr std::size_t TermCount = std::size_t(Term::Count);

// A coordinate: sum of coefficient × term.
struct Coordinate {
  std::array<std::int8_t, TermCount> k{};
  constexpr Coordinate() = default;
  constexpr Coordinate(int constant) { k[0] = static_cast<std::int8_t>(constant); }  // NOLINT: reads like the tables
  static constexpr Coordinate Of(Term t) {
    Coordinate c;
    c.k[std::size_t(t)] = 1;
    return c;
  }
  friend constexpr bool operator==(const Coordinate&, const Coordinate&) = default;
};

enum class Mirror : std::uint8_t { None, LeftRight, TopBottom };

struct RectExpr {
  Coordinate Left, Top, Right, Bottom;
  friend constexpr bool operator==(const RectExpr&, const RectExpr&) = default;
};

struct Piece {
  RectExpr D, S;
  Mirror mirror = Mirror::None;  // drawn with MirrorStretchCopy
  friend constexpr bool operator==(const Piece&, const Piece&) = default;
};

struct RectangleStyle {
  std::array<Piece, 4> pieces{};
  std::uint8_t count = 0;  // the last one is the finish pair
  std::span<const Piece> Pieces() const { return {pieces.data(), count}; }
};

// The values of every term for one frame.
struct TermValues {
  std::array<std::int64_t, TermCount> v{};
  static TermValues For(const FrameQuantities& q);
  std::int32_t Eval(const Coordinate& c) const;
  Rect Eval(const RectExpr& r) const { return {Eval(r.Left), Eval(r.Top), Eval(r.Right), Eval(r.Bottom)}; }
};

// The fold band width of styles 14/15 for X on W (31/32: pass Y and H): half the wiped part
// while it is narrower than a fifth, half the rest near the end, else a tenth.
std::int32_t FoldBandWidth(std::int32_t x, std::int32_t w);

// Style 1..57; throws std::out_of_range for other numbers.
const RectangleStyle& RectangleStyleFor(std::uint8_t style);

}  // namespace tavrel
