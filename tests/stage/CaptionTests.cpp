// Captions: where they go (found from the pixels the text covers, not from exact glyph shapes),
// and what the font's style does. Fontconfig sees only the DejaVu faces, so every machine draws
// the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "support/PictureTestSupport.h"
#include "platform/graphics/TextDrawing.h"
#include "stage/PicturePreparation.h"

namespace tavrel {
namespace {

#ifndef _WIN32
// Before main, so fontconfig reads this configuration whenever it first starts (Windows draws
// captions through GDI, with the system's fonts).
const bool fontsConfigured = [] {
  ::setenv("FONTCONFIG_FILE", (std::string(TAVREL_FIXTURES) + "/pictures/dejavu-only-fonts.conf").c_str(), 1);
  return true;
}();
#endif

constexpr Colour Black = 0;
constexpr Colour Blue = MakeColour(0, 0, 255);
constexpr Colour Red = MakeColour(255, 0, 0);

// The rectangle holding every pixel with noticeable red: the caption's ink.
Rect InkBounds(const Bitmap& b) {
  Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (std::int32_t y = 0; y < b.height(); ++y) {
    for (std::int32_t x = 0; x < b.width(); ++x) {
      if (RedOf(b.pixel(x, y)) > 60) {
        r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
      }
    }
  }
  return r;
}

int InkCount(const Bitmap& b) {
  int n = 0;
  for (std::int32_t y = 0; y < b.height(); ++y)
    for (std::int32_t x = 0; x < b.width(); ++x) n += RedOf(b.pixel(x, y)) > 60;
  return n;
}

Font CaptionFont(std::int32_t points = 12) {
  Font f;
  f.Name = "DejaVu Sans";
  f.Size = points;
  f.Color = Red;
  return f;
}

PreparationStage CaptionStage(std::uint8_t position, const std::string& text = "Hello, Tavrel") {
  PreparationStage s;
  s.Width = 400;
  s.Height = 300;
  s.Color = Black;
  s.CaptionText = text;
  s.CaptionFont = CaptionFont();
  s.CaptionPosition = position;
  s.FittedRect = {0, 0, 200, 100};
  return s;
}

// The caption of `stage` composed onto a blue 200 x 100 picture.
Bitmap Composed(const PreparationStage& stage) {
  Bitmap picture(200, 100, Blue);
  ComposeCaption(stage, picture);
  return picture;
}

TEST(CaptionPlacement, TopOfTheStageStartsTheTextAtRow10) {
  const PreparationStage stage = CaptionStage(StageTop);
  const TextExtent extent = MeasureText(stage.CaptionFont, stage.CaptionText);
  const Rect ink = InkBounds(Composed(stage));
  EXPECT_GE(ink.Top, 10);
  EXPECT_LE(ink.Top, 10 + extent.Height / 3);  // the capital's top is near the cell's top
  EXPECT_LE(ink.Bottom, 10 + extent.Height);
  // Centred across: (W - tw) / 2.
  EXPECT_NEAR(ink.Left, (400 - extent.Width) / 2, 3);
}

TEST(CaptionPlacement, BottomOfTheStageEndsTheTextCell10RowsAboveTheEdge) {
  const PreparationStage stage = CaptionStage(StageBottom);
  const TextExtent extent = MeasureText(stage.CaptionFont, stage.CaptionText);
  const Rect ink = InkBounds(Composed(stage));
  const int cellTop = 300 - (extent.Height + 10);
  EXPECT_GE(ink.Top, cellTop);
  EXPECT_LE(ink.Top, cellTop + extent.Height / 3);
  EXPECT_LE(ink.Bottom, 300 - 10);
}

TEST(CaptionPlacement, XBeyondTheStageIsFlushWithTheRightEdge) {
  PreparationStage stage = CaptionStage(AtCaptionXY);
  stage.CaptionX = 5000;
  stage.CaptionY = 40;
  const Rect ink = InkBounds(Composed(stage));
  EXPECT_LE(ink.Right, 400);
  EXPECT_GE(ink.Right, 400 - 3);  // only the last glyph's side bearing between
  EXPECT_GE(ink.Top, 40);
}

TEST(CaptionPlacement, BelowAndAboveTheFittedPicture) {
  // The picture is 100 high, centred: its top at (300 - 100) / 2 = 100.
  const Rect below = InkBounds(Composed(CaptionStage(BelowPicture)));
  EXPECT_GE(below.Top, 100 + 100 + 10);
  const PreparationStage above = CaptionStage(AbovePicture);
  const TextExtent extent = MeasureText(above.CaptionFont, above.CaptionText);
  const Rect ink = InkBounds(Composed(above));
  EXPECT_GE(ink.Top, 100 - (extent.Height + 10));
  EXPECT_LE(ink.Bottom, 100 - 10);
}

struct OriginCase {
  std::uint8_t position;
  std::int32_t x, y;          // CaptionX, CaptionY
  std::int32_t fittedHeight;  // height of FittedRect
  std::optional<Point> origin;
};
void PrintTo(const OriginCase& c, std::ostream* os) {
  *os << "placement " << int(c.position) << " at " << c.x << "," << c.y << ", picture height " << c.fittedHeight;
}

class CaptionOrigins : public testing::TestWithParam<OriginCase> {};

// Text of 100 x 20 on a 400 x 300 stage: b = 30.
TEST_P(CaptionOrigins, FollowThePlacementRules) {
  const OriginCase& c = GetParam();
  PreparationStage stage = CaptionStage(c.position);
  stage.CaptionX = c.x;
  stage.CaptionY = c.y;
  stage.FittedRect = {0, 0, 200, c.fittedHeight};
  EXPECT_EQ(CaptionOrigin(stage, 100, 20), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Rules, CaptionOrigins,
                         testing::Values(OriginCase{NoCaption, 0, 0, 100, std::nullopt},
                                         OriginCase{BelowPicture, 0, 0, 100, Point{150, 210}},  // t 100 + ph 100 + 10
                                         OriginCase{BelowPicture, 0, 0, 300, Point{150, 270}},  // lowered to H - b
                                         OriginCase{AbovePicture, 0, 0, 100, Point{150, 70}},   // t 100 - b 30
                                         OriginCase{AbovePicture, 0, 0, 280, Point{150, 10}},   // raised to 10
                                         OriginCase{StageBottom, 0, 0, 100, Point{150, 270}},
                                         OriginCase{StageTop, 0, 0, 100, Point{150, 10}},
                                         OriginCase{AtCaptionXY, 30, 40, 100, Point{30, 40}},
                                         OriginCase{AtCaptionXY, -5, -9, 100, Point{0, 0}},  // negatives raised to 0
                                         OriginCase{AtCaptionXY, 5000, 301, 100, Point{300, 280}},  // W - tw, H - th
                                         OriginCase{AtCaptionXY, 400, 300, 100, Point{400, 300}},   // not beyond: kept
                                         OriginCase{6, 0, 0, 100, std::nullopt}));

TEST(CaptionPlacement, ANarrowStageStartsALongCaptionAtTheLeftEdge) {
  PreparationStage stage = CaptionStage(StageTop);
  stage.Width = 50;
  EXPECT_EQ(CaptionOrigin(stage, 100, 20)->x, 0);
}

TEST(CaptionComposing, PutsThePictureInTheMiddleOfAStageSizedBitmap) {
  const Bitmap b = Composed(CaptionStage(StageTop));
  ASSERT_EQ(b.width(), 400);
  ASSERT_EQ(b.height(), 300);
  EXPECT_EQ(b.pixel(100, 100), Blue);
  EXPECT_EQ(b.pixel(299, 199), Blue);
  EXPECT_EQ(b.pixel(99, 100), Black);
  EXPECT_EQ(b.pixel(300, 199), Black);
}

TEST(CaptionComposing, NothingWithoutTextOrPlacement) {
  for (const PreparationStage& stage : {CaptionStage(NoCaption), CaptionStage(StageTop, "")}) {
    Bitmap picture(200, 100, Blue);
    ComposeCaption(stage, picture);
    EXPECT_EQ(picture.width(), 200);
  }
}

TEST(CaptionText, OnlyTheGlyphsAreDrawn) {
  Bitmap canvas(300, 60, Blue);
  DrawText(canvas, 5, 5, CaptionFont(), "Hi");
  const Rect ink = InkBounds(canvas);
  const TextExtent extent = MeasureText(CaptionFont(), "Hi");
  // Between the two letters, and everywhere outside the cell, the picture is untouched.
  int changedOutside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      if ((x < 5 || x >= 5 + extent.Width || y < 5 || y >= 5 + extent.Height) && canvas.pixel(x, y) != Blue)
        ++changedOutside;
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(InkCount(canvas), 20);
  EXPECT_LT(ink.width(), extent.Width + 1);
}

TEST(CaptionText, SizeIsInPointsAt96DotsPerInch) {
  const TextExtent nine = MeasureText(CaptionFont(9), "Hello");
  const TextExtent eighteen = MeasureText(CaptionFont(18), "Hello");
  // 9 points are a 12-pixel em; DejaVu's line is about 1.17 em.
  EXPECT_GE(nine.Height, 13);
  EXPECT_LE(nine.Height, 16);
  EXPECT_NEAR(eighteen.Height, 2 * nine.Height, 2);
  EXPECT_NEAR(eighteen.Width, 2 * nine.Width, 4);
  Font cell = CaptionFont();
  cell.Size = -18;  // a cell height of 24 pixels
  EXPECT_NEAR(MeasureText(cell, "Hello").Height, 24, 1);
}

TEST(CaptionText, SizeFollowsTheMonitorsDotsPerInch) {
  // A monitor at 150 % or 200 % draws the same points half as large again or twice as large, in
  // its own pixels; an unset or absurd scale reads as 100 %.
  const TextExtent plain = MeasureText(CaptionFont(9), "Hello");
  struct Case {
    std::int32_t dotsPerInch;
    double times;
  };
  for (const Case c : {Case{144, 1.5}, Case{192, 2.0}, Case{96, 1.0}, Case{0, 1.0}, Case{-192, 1.0}}) {
    Font scaled = CaptionFont(9);
    scaled.DotsPerInch = c.dotsPerInch;
    const TextExtent extent = MeasureText(scaled, "Hello");
    EXPECT_NEAR(extent.Height, c.times * plain.Height, 2) << c.dotsPerInch;
    EXPECT_NEAR(extent.Width, c.times * plain.Width, 4) << c.dotsPerInch;
  }
  // The em of a cell height scales alike: 18 points of cell at 192 are 48 pixels.
  Font cell = CaptionFont();
  cell.Size = -18;
  cell.DotsPerInch = 192;
  EXPECT_NEAR(MeasureText(cell, "Hello").Height, 48, 1);
}

TEST(CaptionText, UnderlineAndStrikeOutDrawLinesAcrossTheText) {
  const TextExtent extent = MeasureText(CaptionFont(), "ooo");
  const auto draw = [](const Font& f) {
    Bitmap canvas(120, 40, Black);
    DrawText(canvas, 4, 4, f, "ooo");
    return canvas;
  };
  const auto fullRows = [&](const Bitmap& b) {
    int rows = 0;
    for (int y = 0; y < b.height(); ++y) {
      int inked = 0;
      for (int x = 4; x < 4 + extent.Width; ++x) inked += RedOf(b.pixel(x, y)) > 200;
      rows += inked == extent.Width;
    }
    return rows;
  };
  Font underline = CaptionFont(), strike = CaptionFont();
  underline.Underline = true;
  strike.StrikeOut = true;
  EXPECT_EQ(fullRows(draw(CaptionFont())), 0);
  EXPECT_GE(fullRows(draw(underline)), 1);
  EXPECT_GE(fullRows(draw(strike)), 1);
  // The underline lies below the letters, the strike-out through them.
  EXPECT_GT(InkBounds(draw(underline)).Bottom, InkBounds(draw(CaptionFont())).Bottom);
  EXPECT_EQ(InkBounds(draw(strike)).Bottom, InkBounds(draw(CaptionFont())).Bottom);
}

TEST(CaptionText, BoldAndItalicChangeTheGlyphs) {
  const auto ink = [](const Font& f) {
    Bitmap canvas(200, 40, Black);
    DrawText(canvas, 2, 2, f, "Illumination");
    return InkCount(canvas);
  };
  Font bold = CaptionFont(), italic = CaptionFont(), syntheticBold = CaptionFont();
  bold.Bold = true;
  italic.Italic = true;
  syntheticBold.Name = "DejaVu Math TeX Gyre";  // has no bold face: emboldened outlines
  syntheticBold.Bold = true;
  Font plainMath = syntheticBold;
  plainMath.Bold = false;
  EXPECT_GT(ink(bold), ink(CaptionFont()) * 11 / 10);
  EXPECT_GT(ink(syntheticBold), ink(plainMath) * 11 / 10);
  Bitmap upright(200, 40, Black), slanted(200, 40, Black);
  DrawText(upright, 2, 2, CaptionFont(), "Illumination");
  DrawText(slanted, 2, 2, italic, "Illumination");
  EXPECT_FALSE(upright == slanted);
}

TEST(CaptionText, AnUnknownFaceGetsASubstitute) {
  Font f = CaptionFont();
  f.Name = "MS Sans Serif";
  Bitmap canvas(200, 40, Black);
  DrawText(canvas, 2, 2, f, "Hello");
  EXPECT_GT(InkCount(canvas), 20);
}

TEST(CaptionText, Windows1252BytesReadAsTheirCharacters) {
  // "Café" in UTF-8 and in Windows-1252 draw alike.
  Bitmap utf8(100, 30, Black), ansi(100, 30, Black);
  DrawText(utf8, 2, 2, CaptionFont(), "Caf\xC3\xA9");
  DrawText(ansi, 2, 2, CaptionFont(), "Caf\xE9");
  EXPECT_TRUE(utf8 == ansi);
  EXPECT_EQ(MeasureText(CaptionFont(), "Caf\xC3\xA9"), MeasureText(CaptionFont(), "Caf\xE9"));
}

TEST(CaptionText, DrawingClipsToTheBitmap) {
  Bitmap canvas(20, 10, Black);
  DrawText(canvas, -7, -5, CaptionFont(30), "WWW");
  DrawText(canvas, 15, 6, CaptionFont(30), "WWW");
  EXPECT_GT(InkCount(canvas), 0);
}

TEST(CaptionLoading, TheCaptionIsDrawnIntoTheLoadedPicture) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.path("blue.jpg"), test::EncodeJpeg(Bitmap(40, 30, Blue)));
  PreparationStage stage = CaptionStage(StageBottom, "Sunset");
  Bitmap picture;
  LoadPictureFile(stage, picture, folder.path("blue.jpg"));
  ASSERT_EQ(picture.width(), 400);
  EXPECT_EQ(stage.FittedRect, (Rect{0, 0, 40, 30}));
  EXPECT_LE(test::ColourDistance(picture.pixel(200, 150), Blue), 4);
  const Rect ink = InkBounds(picture);
  EXPECT_GE(ink.Top, 300 - (MeasureText(stage.CaptionFont, "Sunset").Height + 10));
  EXPECT_LE(ink.Bottom, 290);
}

}  // namespace
}  // namespace tavrel
