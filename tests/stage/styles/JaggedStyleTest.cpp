// The ragged strip styles: strip heights, the jitter's draws in their order, and the ends of
// the transition. The reference regions are built here from the formulas with a generator of
// the test's own, strip by strip, one union at a time.
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Region.h"
#include "support/RegionPrinter.h"
#include "platform/system/Random.h"
#include "stage/styles/JaggedRegion.h"
#include "stage/styles/StyleCases.h"

namespace tavrel {
namespace {

// The generator's formula, written out again: s -> s * 134775813 + 1, the draw is the upper
// half of s * n.
struct Generator {
  std::uint32_t s;
  std::int32_t draw(std::int32_t n) {
    s = s * 134775813u + 1u;
    return std::int32_t((std::uint64_t(s) * std::uint32_t(n)) >> 32);
  }
  std::int32_t jitter(std::int32_t c) {
    const std::int32_t r1 = draw(c);
    const std::int32_t r2 = draw(c);
    return r1 - r2;
  }
};

Rect Piece(int l, int t, int r, int b) { return Rect{l, t, r, b}.normalized(); }

// Rows of a w x h frame with extent hx and the given kind, united into `into` one by one.
void ReferenceRows(Generator& g, int hx, int w, int h, int kind, Region& into) {
  const int c = hx < w ? w / 7 : 0;
  for (int y = 0; y < h; y += 5) {
    const int yb = y + 5 + h % 5;
    if (kind == 1) into.unite(Region::rect(Piece(w - hx + g.jitter(c), y, w, yb)));
    if (kind == 2) into.unite(Region::rect(Piece(0, y, hx + g.jitter(c), yb)));
    if (kind == 3) {
      const int j1 = g.jitter(c), j2 = g.jitter(c);
      into.unite(Region::rect(Piece((w - hx + j1) / 2, y, w / 2, yb)));
      into.unite(Region::rect(Piece(w / 2, y, (w + hx + j2) / 2, yb)));
    }
    if (kind == 4) {
      const int j1 = g.jitter(c), j2 = g.jitter(c);
      into.unite(Region::rect(Piece(w - (hx + j1) / 2, y, w, yb)));
      into.unite(Region::rect(Piece(0, y, (hx + j2) / 2, yb)));
    }
  }
}

void ReferenceColumns(Generator& g, int vy, int w, int h, int kind, Region& into) {
  const int c = vy < h ? h / 7 : 0;
  for (int x = 0; x < w; x += 5) {
    const int xb = x + 5 + w % 5;
    if (kind == 1) into.unite(Region::rect(Piece(x, h - vy + g.jitter(c), xb, h)));
    if (kind == 2) into.unite(Region::rect(Piece(x, 0, xb, vy + g.jitter(c))));
    if (kind == 3) {
      const int j1 = g.jitter(c), j2 = g.jitter(c);
      into.unite(Region::rect(Piece(x, (h - vy + j1) / 2, xb, h / 2)));
      into.unite(Region::rect(Piece(x, h / 2, xb, (h + vy + j2) / 2)));
    }
    if (kind == 4) {
      const int j1 = g.jitter(c), j2 = g.jitter(c);
      into.unite(Region::rect(Piece(x, h - (vy + j1) / 2, xb, h)));
      into.unite(Region::rect(Piece(x, 0, xb, (vy + j2) / 2)));
    }
  }
}

struct JaggedStyle {
  std::uint8_t style;
  int rowKind, colKind;
};
constexpr JaggedStyle JaggedStyles[] = {
    {65, 1, 0},  {66, 2, 0},  {67, 3, 0},  {68, 4, 0},  {76, 0, 1},  {77, 0, 2},  {78, 0, 3},  {79, 0, 4},  {100, 1, 1},
    {101, 1, 2}, {102, 2, 1}, {103, 2, 2}, {104, 1, 3}, {105, 2, 3}, {106, 3, 1}, {107, 3, 2}, {108, 3, 3}, {109, 4, 4},
};

TEST(JaggedStyles, SeededFramesMatchTheFormulasDrawForDraw) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{601, 403}, std::pair{480, 640}}) {
    for (std::uint8_t p : {0, 13, 50, 88, 100}) {
      const FrameQuantities q = FrameQuantities::For(w, h, p, 4);
      for (const JaggedStyle& s : JaggedStyles) {
        const std::uint32_t seed = 0x9E3779B9u ^ (s.style * 7919u) ^ p;
        SetRandomSeed(seed);
        const std::optional<Region> r = BarStripRegion(s.style, q);
        Generator g{seed};
        Region expected;
        if (s.rowKind) ReferenceRows(g, q.X, w, h, s.rowKind, expected);
        if (s.colKind) ReferenceColumns(g, q.Y, w, h, s.colKind, expected);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, expected) << "style " << int(s.style) << " at " << int(p) << " on " << w << "x" << h;
        EXPECT_EQ(RandomSeed(), g.s) << "style " << int(s.style) << " drew a different number of times";
      }
    }
  }
}

TEST(JaggedStyles, StripsAreFivePlusTheRemainderHigh) {
  // With no jitter (extent complete) the strips span the full width; the last one starts at the
  // last multiple of 5 below H and reaches 5 + (H mod 5) further: 773 for H = 768, 600 for 600.
  struct Case {
    int h, bottom;
  };
  for (const Case& c : {Case{768, 773}, Case{600, 600}}) {
    const std::optional<Region> r = MakeJaggedRegion(1024, 0, 1024, c.h, 1, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, Region::rect({0, 0, 1024, c.bottom})) << "H = " << c.h;
  }
  // With one strip ending short, the strip's own height shows: rows 5..12 for H = 768.
  SetRandomSeed(1);
  Generator g{1};
  const std::optional<Region> r = MakeJaggedRegion(400, 0, 1024, 768, 2, 0);
  Region expected;
  ReferenceRows(g, 400, 1024, 768, 2, expected);
  EXPECT_EQ(*r, expected);
}

TEST(JaggedStyles, FullExtentSpansTheWholeFrameWithoutJitter) {
  const FrameQuantities q = FrameQuantities::For(1000, 600, 100, 4);
  ASSERT_EQ(q.X, q.W);
  SetRandomSeed(42);
  const std::optional<Region> r = BarStripRegion(65, q);
  EXPECT_EQ(*r, Region::rect({0, 0, 1000, 600}));
  // The draws are made all the same: two per strip, 120 strips.
  Generator g{42};
  for (int i = 0; i < 240; ++i) g.draw(0);
  EXPECT_EQ(RandomSeed(), g.s);
}

TEST(JaggedStyles, AtTheStartOnlyARaggedSeamShows) {
  // At Progress 0 the jitter may carry a strip's end up to W / 7 - 1 past its edge (or a half
  // of that past the centre line); nothing shows beyond that seam.
  const int w = 1024, h = 768, cw = w / 7, ch = h / 7;
  const FrameQuantities q = FrameQuantities::For(w, h, 0, 4);
  auto rowSeam = [&](int kind) {
    switch (kind) {
      case 1:
        return Region::rect({w - cw, 0, w, h});
      case 2:
        return Region::rect({0, 0, cw, h});
      case 3:
        return Region::rect({w / 2 - cw / 2 - 1, 0, w / 2 + cw / 2 + 1, h});
      case 4:
        return Region::rect({w - cw / 2 - 1, 0, w, h}).united(Region::rect({0, 0, cw / 2 + 1, h}));
      default:
        return Region{};
    }
  };
  auto colSeam = [&](int kind) {
    switch (kind) {
      case 1:
        return Region::rect({0, h - ch, w, h});
      case 2:
        return Region::rect({0, 0, w, ch});
      case 3:
        return Region::rect({0, h / 2 - ch / 2 - 1, w, h / 2 + ch / 2 + 1});
      case 4:
        return Region::rect({0, h - ch / 2 - 1, w, h}).united(Region::rect({0, 0, w, ch / 2 + 1}));
      default:
        return Region{};
    }
  };
  for (const JaggedStyle& s : JaggedStyles) {
    SetRandomSeed(1234 + s.style);
    const Region r = BarStripRegion(s.style, q)->intersected(Region::rect({0, 0, w, h}));
    const Region outside = r.xored(r.intersected(rowSeam(s.rowKind).united(colSeam(s.colKind))));
    EXPECT_TRUE(outside.isEmpty()) << "style " << int(s.style) << " shows " << outside.area() << " pixels off the seam";
  }
}

}  // namespace
}  // namespace tavrel
