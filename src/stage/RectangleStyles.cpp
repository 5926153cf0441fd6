/*
 * Builds the table of rectangle styles 1..57 at compile time and evaluates its coordinate
 * expressions for a frame. Each coordinate is a Coordinate vector of small coefficients over the
 * terms. AlongX rows are entered twice: as written, and transposed under a number 17 higher. Both
 * rows are entered once. TermValues::For fills in each term's value from the frame quantities,
 * Eval takes the dot product with a coordinate, and RectangleStyleFor hands out the table entry
 * for a style number.
 */
#include "stage/RectangleStyles.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace tavrel {
namespace {

// Coefficients add term by term, so W - X + 1 is the vector with W at 1, X at -1 and One at 1;
// each sum is narrowed back to int8.
constexpr Coordinate operator+(Coordinate a, const Coordinate& b) {
  for (std::size_t i = 0; i < TermCount; ++i) a.k[i] = static_cast<std::int8_t>(a.k[i] + b.k[i]);
  return a;
}
constexpr Coordinate operator-(Coordinate a, const Coordinate& b) {
  for (std::size_t i = 0; i < TermCount; ++i) a.k[i] = static_cast<std::int8_t>(a.k[i] - b.k[i]);
  return a;
}
// Subtracts from the zero vector, which the int constructor builds by putting 0 in the One slot.
constexpr Coordinate operator-(const Coordinate& a) { return Coordinate(0) - a; }
// Scales every coefficient, the constant included: 2 * W - X has W at 2 and X at -1.
constexpr Coordinate operator*(int n, Coordinate a) {
  for (auto& k : a.k) k = static_cast<std::int8_t>(k * n);
  return a;
}

constexpr Coordinate W = Coordinate::Of(Term::W), H = Coordinate::Of(Term::H);
constexpr Coordinate X = Coordinate::Of(Term::X), Y = Coordinate::Of(Term::Y);
constexpr Coordinate Xh = Coordinate::Of(Term::Xh), Yh = Coordinate::Of(Term::Yh);
constexpr Coordinate Wh = Coordinate::Of(Term::Wh), Hh = Coordinate::Of(Term::Hh);
constexpr Coordinate b = Coordinate::Of(Term::Bx);
constexpr Coordinate W20 = Coordinate::Of(Term::W20);
constexpr Coordinate HalfWmX = Coordinate::Of(Term::HalfWmX), HalfWpX = Coordinate::Of(Term::HalfWpX);
constexpr Coordinate HalfHmY = Coordinate::Of(Term::HalfHmY);

constexpr RectExpr Whole{0, 0, W, H};

// A piece whose destination and source are the same rectangle.
constexpr Piece Same(RectExpr r) { return {r, r}; }

struct Row {
  std::uint8_t style;
  RectangleStyle shape;
};

// Collects the pieces in argument order into the fixed array of four, so the last argument becomes
// the finish pair.
template <typename... P>
constexpr RectangleStyle Pieces(P... p) {
  RectangleStyle s;
  const Piece list[] = {p...};
  for (const Piece& piece : list) s.pieces[s.count++] = piece;
  return s;
}

// Along x, and the multi-piece styles along x (the styles along y are transposed from these).
constexpr Row AlongX[] = {
    {1, Pieces(Piece{{W - X, 0, W, H}, Whole})},
    {2, Pieces(Piece{{0, 0, X, H}, Whole})},
    {3, Pieces(Piece{{W - X, 0, 2 * W - X, H}, Whole})},
    {4, Pieces(Piece{{X - W, 0, X, H}, Whole})},
    {5, Pieces(Same({0, 0, X, H}))},
    {6, Pieces(Same({W - X, 0, W, H}))},
    {7, Pieces(Piece{{0, 0, 2 * W - X, H}, {0, 0, X, H}})},
    {8, Pieces(Piece{{X - W, 0, W, H}, {W - X, 0, W, H}})},
    {9, Pieces(Piece{{X - W, 0, 2 * W - X, H}, {HalfWmX, 0, HalfWpX, H}})},
    {10, Pieces(Piece{{HalfWmX, 0, HalfWpX, H}, Whole})},
    {11, Pieces(Same({HalfWmX, 0, HalfWpX, H}))},
    {12, Pieces(Same({0, 0, Xh + 1, H}), Same({W - Xh - 1, 0, W, H}))},
    {13, Pieces(Piece{{0, 0, Xh + 1, H}, {0, 0, Wh + 1, H}}, Piece{{W - Xh - 1, 0, W, H}, {Wh, 0, W, H}})},
    {14, Pieces(Piece{{X, 0, X + b, H}, {X + b, 0, X + 2 * b, H}, Mirror::LeftRight}, Same({0, 0, X, H}))},
    {15, Pieces(Piece{{W - X - b, 0, W - X, H}, {W - X - 2 * b, 0, W - X - b, H}, Mirror::LeftRight},
                Same({W - X, 0, W, H}))},
    {16, Pieces(Same({0, 0, X, H}), Piece{{X, 0, W, H}, {X, 0, X + W20, H}})},
    {17, Pieces(Same({W - X, 0, W, H}), Piece{{0, 0, W - X, H}, {W - X - W20, 0, W - X, H}})},
};

// Along both axes, and the four-piece styles.
constexpr Row Both[] = {
    {35, Pieces(Piece{{W - X, H - Y, W, H}, Whole})},
    {36, Pieces(Piece{{W - X, 0, W, Y}, Whole})},
    {37, Pieces(Piece{{0, 0, X, Y}, Whole})},
    {38, Pieces(Piece{{0, H - Y, X, H}, Whole})},
    {39, Pieces(Piece{{W - X, H - Y, 2 * W - X, 2 * H - Y}, Whole})},
    {40, Pieces(Piece{{W - X, Y - H, 2 * W - X, Y}, Whole})},
    {41, Pieces(Piece{{X - W, Y - H, X, Y}, Whole})},
    {42, Pieces(Piece{{X - W, H - Y, X, 2 * H - Y}, Whole})},
    {43, Pieces(Same({0, 0, X, Y}))},
    {44, Pieces(Same({0, H - Y, X, H}))},
    {45, Pieces(Same({W - X, H - Y, W, H}))},
    {46, Pieces(Same({W - X, 0, W, Y}))},
    {47, Pieces(Piece{{0, 0, 2 * W - X, 2 * H - Y}, {0, 0, X, Y}})},
    {48, Pieces(Piece{{0, Y - H, 2 * W - X, H}, {0, H - Y, X, H}})},
    {49, Pieces(Piece{{X - W, Y - H, W, H}, {W - X, H - Y, W, H}})},
    {50, Pieces(Piece{{X - W, 0, W, 2 * H - Y}, {W - X, 0, W, Y}})},
    {51,
     Pieces(Piece{{X - W, Y - H, 2 * W - X, 2 * H - Y}, {HalfWmX, HalfHmY, HalfWpX, Coordinate::Of(Term::HalfHpY)}})},
    {52, Pieces(Piece{{HalfWmX, HalfHmY, HalfWpX, Coordinate::Of(Term::HalfHpY)}, Whole})},
    {53, Pieces(Same({HalfWmX, HalfHmY, HalfWpX, Coordinate::Of(Term::HalfHpY)}))},
    {54, Pieces(Same({0, 0, W, Yh}), Same({0, H - Yh, W, H}), Same({0, 0, Xh, H}), Same({W - Xh, 0, W, H}))},
    {55, Pieces(Same({0, 0, Xh + 1, Yh + 1}), Same({0, H - Yh - 1, Xh + 1, H}), Same({W - Xh - 1, H - Yh - 1, W, H}),
                Same({W - Xh - 1, 0, W, Yh + 1}))},
    {56, Pieces(Piece{{0, 0, Xh + 1, Yh + 1}, {0, 0, Wh + 1, Hh + 1}},
                Piece{{0, H - Yh, Xh + 1, H}, {0, Hh + 1, Wh + 1, H}},
                Piece{{W - Xh, H - Yh, W, H}, {Wh + 1, Hh + 1, W, H}},
                Piece{{W - Xh, 0, W, Yh + 1}, {Wh + 1, 0, W, Hh + 1}})},
    // (X−W)÷2 and (Y−H)÷2 truncate toward zero: −((W−X)÷2) and −((H−Y)÷2).
    {57, Pieces(Piece{{-HalfWmX, 0, Xh + 1, Hh + 1}, {0, 0, Wh + 1, Hh + 1}},
                Piece{{Wh - 1, -HalfHmY, W, Yh + 1}, {Wh - 1, 0, W, Hh + 1}},
                Piece{{W - Xh, Hh - 1, W + HalfWmX, H}, {Wh + 1, Hh - 1, W, H}},
                Piece{{0, H - Yh, Wh + 1, H + HalfHmY}, {0, Hh + 1, Wh + 1, H}})},
};

// Swaps the x and y meaning of every term.
constexpr Coordinate Transposed(const Coordinate& c) {
  // Each pair names an x term and its y counterpart, so swapping every pair turns W - X into H -
  // Y; One has no counterpart and stays put.
  constexpr std::pair<Term, Term> swaps[] = {
      {Term::W, Term::H},   {Term::X, Term::Y},     {Term::Xh, Term::Yh},           {Term::Wh, Term::Hh},
      {Term::Bx, Term::By}, {Term::W20, Term::H20}, {Term::HalfWmX, Term::HalfHmY}, {Term::HalfWpX, Term::HalfHpY}};
  Coordinate t = c;
  for (auto [a, z] : swaps) std::swap(t.k[std::size_t(a)], t.k[std::size_t(z)]);
  return t;
}
// Left takes the transposed Top, Top the transposed Left, and so on, so a strip along the left
// edge becomes a strip along the top.
constexpr RectExpr Transposed(const RectExpr& r) {
  return {Transposed(r.Top), Transposed(r.Left), Transposed(r.Bottom), Transposed(r.Right)};
}
// Only the first count pieces are rewritten; mirroring left-right becomes top-bottom and the other
// modes pass through.
constexpr RectangleStyle Transposed(const RectangleStyle& s) {
  RectangleStyle t = s;
  for (std::size_t i = 0; i < s.count; ++i) {
    t.pieces[i].D = Transposed(s.pieces[i].D);
    t.pieces[i].S = Transposed(s.pieces[i].S);
    t.pieces[i].mirror = s.pieces[i].mirror == Mirror::LeftRight ? Mirror::TopBottom : s.pieces[i].mirror;
  }
  return t;
}

// Indexed directly by style number, so slot 0 stays unused; present marks filled slots for the
// compile-time check below.
struct Table {
  std::array<RectangleStyle, 58> styles{};
  std::array<bool, 58> present{};
  constexpr Table() {
    for (const Row& r : AlongX) {
      put(r.style, r.shape);
      // 1..11 -> 18..28, 12..17 -> 29..34
      put(std::uint8_t(r.style + 17), Transposed(r.shape));
    }
    // Both rows use 35..57, above the highest transposed number, 34, so nothing entered earlier is
    // overwritten.
    for (const Row& r : Both) put(r.style, r.shape);
  }
  constexpr void put(std::uint8_t style, const RectangleStyle& s) {
    styles[style] = s;
    present[style] = true;
  }
};

constexpr Table TheTable{};

// Through the static_assert, the build fails if any number from 1 to 57 has no row.
constexpr bool EveryStylePresent() {
  for (std::size_t s = 1; s <= 57; ++s) {
    if (!TheTable.present[s]) return false;
  }
  return true;
}
static_assert(EveryStylePresent(), "every rectangle style 1..57 has its row");

}  // namespace

// For w = 100, w / 5 is 20: x = 10 is below a fifth and gives 5; x = 90 makes 100 < 20 + 90 and
// gives (100 - 90) / 2 = 5; x = 50 gives 100 / 10 = 10.
std::int32_t FoldBandWidth(std::int32_t x, std::int32_t w) {
  if (x < w / 5) return x / 2;
  if (w < w / 5 + x) return (w - x) / 2;
  return w / 10;
}

// Every slot is set, including One = 1, which carries each coordinate's constant. The halves and
// twentieths are computed here by truncating integer division, so evaluating a coordinate only
// multiplies and adds.
TermValues TermValues::For(const FrameQuantities& q) {
  TermValues t;
  auto set = [&t](Term term, std::int64_t value) { t.v[std::size_t(term)] = value; };
  set(Term::One, 1);
  set(Term::W, q.W);
  set(Term::H, q.H);
  set(Term::X, q.X);
  set(Term::Y, q.Y);
  set(Term::Xh, q.Xh);
  set(Term::Yh, q.Yh);
  set(Term::Wh, q.Wh);
  set(Term::Hh, q.Hh);
  set(Term::Bx, FoldBandWidth(q.X, q.W));
  set(Term::By, FoldBandWidth(q.Y, q.H));
  set(Term::W20, q.W / 20);
  set(Term::H20, q.H / 20);
  set(Term::HalfWmX, (q.W - q.X) / 2);
  set(Term::HalfWpX, (q.W + q.X) / 2);
  set(Term::HalfHmY, (q.H - q.Y) / 2);
  set(Term::HalfHpY, (q.H + q.Y) / 2);
  return t;
}

// Sums coefficient times value in 64 bits, then narrows the result to int32. With W = 100 and X =
// 30, W - X + 1 gives 100 - 30 + 1 = 71.
std::int32_t TermValues::Eval(const Coordinate& c) const {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < TermCount; ++i) sum += std::int64_t(c.k[i]) * v[i];
  return static_cast<std::int32_t>(sum);
}

// Style 0 and numbers above 57 throw. Every number in range has an entry, as the static_assert
// checks.
const RectangleStyle& RectangleStyleFor(std::uint8_t style) {
  if (style < 1 || style > 57) throw std::out_of_range("no rectangle style " + std::to_string(style));
  return TheTable.styles[style];
}

}  // namespace tavrel
