// Frames of the rectangle styles compared pixel by pixel with what the style tables say.
#include <gtest/gtest.h>

#include <functional>

#include "support/ComposerFixture.h"
#include "platform/graphics/Drawing.h"
#include "stage/FrameQuantities.h"
#include "stage/RectangleStyles.h"

namespace tavrel::test {
namespace {

// ---- Slides: the picture moves in unscaled, every pixel is a copy ---------------------------------
// 80 x 60 at p = 25: X = 20, Y = 15.
struct Slide {
  std::uint8_t style;
  std::int32_t dx, dy;  // where the picture's top-left corner lies in the frame
};
class SlideTest : public ::testing::TestWithParam<Slide> {};

TEST_P(SlideTest, CopiesThePicturePixelForPixelAtItsOffset) {
  const Slide s = GetParam();
  FrameStage f(80, 60, s.style, 25);
  Bitmap expected(80, 60, StartColour);
  for (std::int32_t y = 0; y < 60; ++y)
    for (std::int32_t x = 0; x < 80; ++x) {
      const std::int32_t px = x - s.dx, py = y - s.dy;
      if (px >= 0 && px < 80 && py >= 0 && py < 60) expected.setPixel(x, y, CoordinateColour(px, py));
    }
  EXPECT_TRUE(SamePixels(f.Compose(), expected));
}

INSTANTIATE_TEST_SUITE_P(Slides, SlideTest,
                         ::testing::Values(Slide{3, 60, 0}, Slide{4, -60, 0}, Slide{20, 0, 45}, Slide{21, 0, -45},
                                           Slide{39, 60, 45}, Slide{40, 60, -45}, Slide{41, -60, -45},
                                           Slide{42, -60, 45}));

// ---- Wipes: D = S, the picture shows through one rectangle ----------------------------------------
struct Wipe {
  std::uint8_t style;
  Rect shown;
};
class WipeTest : public ::testing::TestWithParam<Wipe> {};

TEST_P(WipeTest, ShowsThePictureInsideTheRectangleOnly) {
  const Wipe w = GetParam();
  FrameStage f(80, 60, w.style, 25);
  Bitmap expected(80, 60, StartColour);
  for (std::int32_t y = w.shown.Top; y < w.shown.Bottom; ++y)
    for (std::int32_t x = w.shown.Left; x < w.shown.Right; ++x) expected.setPixel(x, y, CoordinateColour(x, y));
  EXPECT_TRUE(SamePixels(f.Compose(), expected));
  ASSERT_FALSE(f.window.Invalidated().empty());
  EXPECT_EQ(f.window.Invalidated().back(), w.shown);  // only the changed rectangle is marked
}

INSTANTIATE_TEST_SUITE_P(Wipes, WipeTest,
                         ::testing::Values(Wipe{5, {0, 0, 20, 60}}, Wipe{6, {60, 0, 80, 60}}, Wipe{11, {30, 0, 50, 60}},
                                           Wipe{22, {0, 0, 80, 15}}, Wipe{23, {0, 45, 80, 60}},
                                           Wipe{28, {0, 22, 80, 37}}, Wipe{43, {0, 0, 20, 15}},
                                           Wipe{44, {0, 45, 20, 60}}, Wipe{45, {60, 45, 80, 60}},
                                           Wipe{46, {60, 0, 80, 15}}, Wipe{53, {30, 22, 50, 37}}));

// ---- Progress 100 and 0 -----------------------------------------------------------------------------

TEST(ComposeFrame, ProgressHundredShowsTheWholePictureForEveryStyle) {
  for (int style = 0; style <= 127; ++style) {
    FrameStage f(40, 30, std::uint8_t(style), 100);
    EXPECT_TRUE(SamePixels(f.Compose(), f.Picture())) << "style " << style;
  }
}

// Pieces that meet in the middle of an odd size leave a seam of start image until the last frame;
// that frame copies the whole picture and must also present all of it, seam included.
TEST(ComposeFrame, ProgressHundredPresentsTheWholePictureForEveryStyleOnOddSizes) {
  for (int style = 0; style <= 127; ++style) {
    FrameStage f(41, 31, std::uint8_t(style), 100);
    f.Compose();
    f.window.Update();
    EXPECT_TRUE(SamePixels(f.window.Surface(), f.Picture())) << "style " << style;
  }
}

TEST(ComposeFrame, ProgressZeroLeavesTheStartImageForSingleCopyStyles) {
  for (int style = 1; style <= 57; ++style) {
    if (style == 12 || style == 13 || style == 29 || style == 30 || style == 55 || style == 56 || style == 57) continue;
    FrameStage f(40, 30, std::uint8_t(style), 0);
    EXPECT_TRUE(SamePixels(f.Compose(), f.Start())) << "style " << style;
  }
}

// At Progress 0 the multi-piece styles leave one-pixel seams of the picture. On 80 x 60:
// Wh = 40, Hh = 30; a squeezed piece samples the source pixel under each destination centre.
struct Seam {
  std::uint8_t style;
  std::function<void(Bitmap&)> draw;  // the expected seams on top of the start image
};
class SeamTest : public ::testing::TestWithParam<Seam> {};

TEST_P(SeamTest, LeavesOnlyItsSeams) {
  FrameStage f(80, 60, GetParam().style, 0);
  Bitmap expected(80, 60, StartColour);
  GetParam().draw(expected);
  EXPECT_TRUE(SamePixels(f.Compose(), expected));
}

INSTANTIATE_TEST_SUITE_P(MultiPiece, SeamTest,
                         ::testing::Values(
                             // 12: the left piece (0,0,1,H) is the picture's first column.
                             Seam{12,
                                  [](Bitmap& b) {
                                    for (int y = 0; y < 60; ++y) b.setPixel(0, y, CoordinateColour(0, y));
                                  }},
                             // 13: (0,0,1,H) <- (0,0,41,H): column 0 samples source column 41/2 = 20.
                             Seam{13,
                                  [](Bitmap& b) {
                                    for (int y = 0; y < 60; ++y) b.setPixel(0, y, CoordinateColour(20, y));
                                  }},
                             Seam{29,
                                  [](Bitmap& b) {
                                    for (int x = 0; x < 80; ++x) b.setPixel(x, 0, CoordinateColour(x, 0));
                                  }},
                             // 30: (0,0,W,1) <- (0,0,W,31): row 0 samples source row 15.
                             Seam{30,
                                  [](Bitmap& b) {
                                    for (int x = 0; x < 80; ++x) b.setPixel(x, 0, CoordinateColour(x, 15));
                                  }},
                             // 55: three corner dots; the fourth corner is the finish pair, not drawn at 0.
                             Seam{55,
                                  [](Bitmap& b) {
                                    b.setPixel(0, 0, CoordinateColour(0, 0));
                                    b.setPixel(0, 59, CoordinateColour(0, 59));
                                    b.setPixel(79, 59, CoordinateColour(79, 59));
                                  }},
                             // 56: (0,0,1,1) <- (0,0,41,31) is one dot sampling (20, 15); the other pieces are empty.
                             Seam{56, [](Bitmap& b) { b.setPixel(0, 0, CoordinateColour(20, 15)); }},
                             // 57: the top-left quarter (-40,0,1,31) <- (0,0,41,31) shows its last column (40) at
                             // x = 0; the top-right quarter (39,-30,80,1) <- (39,0,80,31) its last row (30) at y = 0.
                             Seam{57, [](Bitmap& b) {
                                    for (int y = 0; y <= 30; ++y) b.setPixel(0, y, CoordinateColour(40, y));
                                    for (int x = 39; x < 80; ++x) b.setPixel(x, 0, CoordinateColour(x, 30));
                                  }}));

// ---- Worked examples ----------------------------------------------------------------------------------

TEST(ComposeFrame, StyleThreeOn800x600At37SlidesColumnsZeroTo295IntoTheRightEdge) {
  FrameStage f(800, 600, 3, 37);
  const Bitmap frame = f.Compose();
  for (std::int32_t y : {0, 299, 599}) {
    EXPECT_EQ(frame.pixel(503, y), StartColour);
    for (std::int32_t x = 504; x < 800; ++x) ASSERT_EQ(frame.pixel(x, y), CoordinateColour(x - 504, y)) << x;
  }
  // D = (504, 0, 1304, 600), marked as far as the picture reaches.
  EXPECT_EQ(f.window.Invalidated(), (std::vector<Rect>{{504, 0, 800, 600}}));
}

TEST(ComposeFrame, StyleFiftySixOn800x600AtHalfwayDrawsAndMarksItsFourPieces) {
  FrameStage f(800, 600, 56, 50);
  const Bitmap frame = f.Compose();
  EXPECT_EQ(f.window.Invalidated(),
            (std::vector<Rect>{{0, 0, 201, 151}, {0, 450, 201, 600}, {600, 450, 800, 600}, {600, 0, 800, 151}}));
  // Each piece is its quarter squeezed: expected pixels follow from D <- S and centre sampling.
  struct Quarter {
    Rect d, s;
  };
  const Quarter quarters[] = {{{0, 0, 201, 151}, {0, 0, 401, 301}},
                              {{0, 450, 201, 600}, {0, 301, 401, 600}},
                              {{600, 450, 800, 600}, {401, 301, 800, 600}},
                              {{600, 0, 800, 151}, {401, 0, 800, 301}}};
  Bitmap expected(800, 600, StartColour);
  for (const Quarter& q : quarters) StretchCopy(expected, q.d, f.Picture(), q.s);
  EXPECT_TRUE(SamePixels(frame, expected));
  // Spot checks worked out by hand: destination (0,0) samples (0,0); (200,150) samples
  // ((401*401)/402, (301*301)/302) = (400, 300).
  EXPECT_EQ(frame.pixel(0, 0), CoordinateColour(0, 0));
  EXPECT_EQ(frame.pixel(200, 150), CoordinateColour(400, 300));
  EXPECT_EQ(frame.pixel(300, 300), StartColour);
}

TEST(ComposeFrame, WipeOnAnOddWidthRoundsTheHalfUp) {
  FrameStage f(801, 10, 5, 50);  // wipe from the left: D = S = (0, 0, X, H), X = 401
  const Bitmap frame = f.Compose();
  EXPECT_EQ(frame.pixel(400, 5), CoordinateColour(400, 5));
  EXPECT_EQ(frame.pixel(401, 5), StartColour);
}

// ---- The fold band of styles 14 and 15 ---------------------------------------------------------------

TEST(FoldBand, NarrowAtTheStartATenthInTheMiddleNarrowAgainAtTheEnd) {
  struct Case {
    std::int32_t x, w, b;
  };
  for (const Case c : {Case{0, 100, 0}, Case{10, 100, 5}, Case{19, 100, 9}, Case{20, 100, 10}, Case{50, 100, 10},
                       Case{80, 100, 10}, Case{81, 100, 9}, Case{90, 100, 5}, Case{100, 100, 0}}) {
    EXPECT_EQ(FoldBandWidth(c.x, c.w), c.b) << "X " << c.x;
  }
}

TEST(ComposeFrame, StyleFourteenMirrorsTheBandAheadOfTheEdge) {
  // 100 x 10 at p = 10: X = 10, b = Xh = 5. The band (10,0,15,10) <- (15,0,20,10) is drawn
  // reversed over (9,0,16,10): 7 columns from 5, reading 19,18,18,17,16,16,15; the finish then
  // copies columns 0..9 unchanged.
  FrameStage f(100, 10, 14, 10);
  const Bitmap frame = f.Compose();
  const std::int32_t band[] = {18, 18, 17, 16, 16, 15};
  for (std::int32_t y = 0; y < 10; ++y) {
    for (std::int32_t x = 0; x < 10; ++x) ASSERT_EQ(frame.pixel(x, y), CoordinateColour(x, y));
    for (std::int32_t k = 0; k < 6; ++k) ASSERT_EQ(frame.pixel(10 + k, y), CoordinateColour(band[k], y)) << k;
    ASSERT_EQ(frame.pixel(16, y), StartColour);
  }
  EXPECT_EQ(f.window.Invalidated(), (std::vector<Rect>{{9, 0, 16, 10}, {0, 0, 10, 10}}));
}

TEST(ComposeFrame, StyleThirtyOneMirrorsTheBandTopToBottom) {
  // 10 x 100 (H > W) at p = 10: Y = 10, b = 5, the band rows mirror as style 14's columns do.
  FrameStage f(10, 100, 31, 10);
  const Bitmap frame = f.Compose();
  const std::int32_t band[] = {18, 18, 17, 16, 16, 15};
  for (std::int32_t k = 0; k < 6; ++k) EXPECT_EQ(frame.pixel(3, 10 + k), CoordinateColour(3, band[k]));
  EXPECT_EQ(frame.pixel(3, 16), StartColour);
}

// ---- The smear near the end: the strip is cut at the picture's edge and stretched ------------------

TEST(ComposeFrame, SmearStylesEndSeamlesslyAtThePicturesEdge) {
  // 100 x 100 at p = 97: X = Y = 97; the smear strip reaches past the edge, is cut to the 3
  // remaining columns (rows) and lands on exactly those, so the frame is the whole picture.
  for (std::uint8_t style : {16, 17, 33, 34}) {
    FrameStage f(100, 100, style, 97);
    EXPECT_TRUE(SamePixels(f.Compose(), f.Picture())) << "style " << int(style);
  }
}

TEST(ComposeFrame, SmearStyleSixteenStretchesAStripOverTheRest) {
  // 100 x 4 at p = 50: X = 50, strip (50,0,55,4) stretched over (50,0,100,4): 10 columns each.
  FrameStage f(100, 4, 16, 50);
  const Bitmap frame = f.Compose();
  for (std::int32_t x = 50; x < 100; ++x) EXPECT_EQ(frame.pixel(x, 2), CoordinateColour(50 + (x - 50) / 10, 2)) << x;
}

// ---- The styles along y are the styles along x transposed --------------------------------------------

TEST(RectangleStyles, RowsAlongYReadAsTheTablesGiveThem) {
  // 80 x 60 at p = 25: X = 20, Y = 15, Yh = 7, Hh = 30, H÷20 = 3, b(y) = H÷10 = 6.
  const TermValues t = TermValues::For(FrameQuantities::For(80, 60, 25, 4));
  struct Row {
    std::uint8_t style;
    std::size_t piece;
    Rect d, s;
  };
  const Row rows[] = {
      {18, 0, {0, 45, 80, 60}, {0, 0, 80, 60}},  {20, 0, {0, 45, 80, 105}, {0, 0, 80, 60}},
      {24, 0, {0, 0, 80, 105}, {0, 0, 80, 15}},  {26, 0, {0, -45, 80, 105}, {0, 22, 80, 37}},
      {29, 0, {0, 0, 80, 8}, {0, 0, 80, 8}},     {29, 1, {0, 52, 80, 60}, {0, 52, 80, 60}},
      {30, 0, {0, 0, 80, 8}, {0, 0, 80, 31}},    {30, 1, {0, 52, 80, 60}, {0, 30, 80, 60}},
      {31, 0, {0, 15, 80, 21}, {0, 21, 80, 27}}, {31, 1, {0, 0, 80, 15}, {0, 0, 80, 15}},
      {32, 0, {0, 39, 80, 45}, {0, 33, 80, 39}}, {33, 1, {0, 15, 80, 60}, {0, 15, 80, 18}},
      {34, 1, {0, 0, 80, 45}, {0, 42, 80, 45}},
  };
  for (const Row& r : rows) {
    const auto pieces = RectangleStyleFor(r.style).Pieces();
    ASSERT_LT(r.piece, pieces.size());
    EXPECT_EQ(t.Eval(pieces[r.piece].D), r.d) << "style " << int(r.style) << " piece " << r.piece;
    EXPECT_EQ(t.Eval(pieces[r.piece].S), r.s) << "style " << int(r.style) << " piece " << r.piece;
  }
  EXPECT_EQ(RectangleStyleFor(31).pieces[0].mirror, Mirror::TopBottom);
}

}  // namespace
}  // namespace tavrel::test
