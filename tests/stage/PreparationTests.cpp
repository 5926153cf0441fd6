// Fitting, placing, padding and the whole preparation of LoadPictureFile, including every way a file
// can fail to load.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/PictureTestSupport.h"
#include "platform/system/Random.h"
#include "stage/PicturePreparation.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

using test::PictureFixture;

// Padding and background pixels take this colour, so the tests can tell them apart from picture
// pixels.
constexpr Colour StageColour = MakeColour(0, 0, 40);

// Builds a stage of the given size and fit mode, coloured StageColour, with every other setting
// left at its default.
PreparationStage StageOf(std::int32_t w, std::int32_t h, std::uint8_t fitMode = 0) {
  PreparationStage s;
  s.Width = w;
  s.Height = h;
  s.FitMode = fitMode;
  s.Color = StageColour;
  return s;
}

// ---- FitPicture ------------------------------------------------------------------------------

struct FitCase {
  std::uint8_t mode;
  PictureSize picture;
  // The expected plan, and the size that both PlanFit and FitPicture must give.
  FitAction action;
  PictureSize fitted;
};
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << "mode " << int(c.mode) << ", " << c.picture.Width << "x" << c.picture.Height;
}

class Fitting : public testing::TestWithParam<FitCase> {};

// PlanFit and FitPicture are checked against the same expected size, so the plan and the actual
// fit must agree.
TEST_P(Fitting, PlansAndFitsOnA1024By768Stage) {
  const FitCase& c = GetParam();
  const PreparationStage stage = StageOf(1024, 768, c.mode);
  const FitPlan plan = PlanFit(stage, c.picture);
  EXPECT_EQ(plan.Action, c.action);
  EXPECT_EQ(plan.Size, c.fitted);
  Bitmap picture(c.picture.Width, c.picture.Height, MakeColour(200, 100, 50));
  FitPicture(stage, picture);
  EXPECT_EQ(picture.width(), c.fitted.Width);
  EXPECT_EQ(picture.height(), c.fitted.Height);
}

// Mode 0 only shrinks, mode 2 also enlarges, and mode 1 crops a picture larger than the stage. For
// 1100 x 1000 the scale is 768 / 1000, so the width is 844.8, truncated to 844. For 100 x 400 in
// mode 2 the scale is 768 / 400, giving 192 x 768.
INSTANTIATE_TEST_SUITE_P(
    Modes, Fitting,
    testing::Values(FitCase{0, {2048, 1024}, FitAction::Stretch, {1024, 512}},  // the width limits
                    FitCase{0, {1100, 1000}, FitAction::Stretch, {844, 768}},   // the height limits, truncated
                    FitCase{0, {800, 600}, FitAction::Keep, {800, 600}},        // fits: unchanged
                    FitCase{2, {800, 600}, FitAction::Stretch, {1024, 768}},    // enlarged
                    FitCase{2, {1024, 768}, FitAction::Keep, {1024, 768}},
                    FitCase{2, {100, 400}, FitAction::Stretch, {192, 768}},
                    FitCase{1, {1200, 600}, FitAction::Crop, {1024, 768}},
                    FitCase{1, {800, 600}, FitAction::Keep, {800, 600}},
                    FitCase{3, {3000, 3000}, FitAction::Keep, {3000, 3000}},   // unknown mode: unchanged
                    FitCase{0, {20000, 10}, FitAction::Stretch, {1024, 1}}));  // a sliver keeps one row

// The crop drops (1200 - 1024) / 2 = 88 columns on each side. It places the 600 rows at (768 -
// 600) / 2 = 84 and fills the rows above and below with the stage colour.
TEST(Fitting, CropShowsTheMiddleColumnsPlacedInTheMiddleRows) {
  // 1200 x 600 on 1024 x 768: source columns 88..1111, at row 84.
  const PreparationStage stage = StageOf(1024, 768, 1);
  Bitmap picture = test::CoordinatePicture(1200, 600);
  const Bitmap source = picture.clone();
  FitPicture(stage, picture);
  ASSERT_EQ(picture.width(), 1024);
  ASSERT_EQ(picture.height(), 768);
  EXPECT_EQ(picture.pixel(0, 84), source.pixel(88, 0));
  EXPECT_EQ(picture.pixel(1023, 84), source.pixel(1111, 0));
  // Column 500 of the result is source column 500 + 88, and row 84 + 599 holds the last source
  // row.
  EXPECT_EQ(picture.pixel(500, 84 + 599), source.pixel(588, 599));
  EXPECT_EQ(picture.pixel(0, 83), StageColour);
  // Row 84 + 600 is the first row below the picture.
  EXPECT_EQ(picture.pixel(1023, 84 + 600), StageColour);
}

TEST(Fitting, ShrinkingKeepsColoursOfLargeAreas) {
  // Left half red, right half green: after halving, each half keeps its colour away from the seam.
  Bitmap picture(400, 200, MakeColour(255, 0, 0));
  for (int y = 0; y < 200; ++y)
    for (int x = 200; x < 400; ++x) picture.setPixel(x, y, MakeColour(0, 255, 0));
  // A 200 x 200 stage halves the 400 x 200 picture to 200 x 100. Columns 10 and 190 lie far from
  // the seam at column 100.
  FitPicture(StageOf(200, 200), picture);
  ASSERT_EQ(picture.width(), 200);
  ASSERT_EQ(picture.height(), 100);
  EXPECT_EQ(picture.pixel(10, 50), MakeColour(255, 0, 0));
  EXPECT_EQ(picture.pixel(190, 50), MakeColour(0, 255, 0));
}

// ---- PlaceOnBackground -----------------------------------------------------------------------

TEST(Placing, WithTheColourBackFillAndNoRandomPlacementNothingHappens) {
  Bitmap picture(40, 30, MakeColour(1, 2, 3));
  // Colour back fill is the default and random placement is off, so the picture stays 40 wide and
  // unpadded.
  PlaceOnBackground(StageOf(100, 100), picture);
  EXPECT_EQ(picture.width(), 40);
}

TEST(Placing, RandomPlacementDrawsXThenYFromTheGenerator) {
  PreparationStage stage = StageOf(100, 80);
  stage.RandomPlacement = true;
  // Reseeding replays the draws PlaceOnBackground will make: x over 100 - 40, then y over 80 - 30.
  // That gives where the picture must land.
  SetRandomSeed(12345);
  const std::int32_t x = static_cast<std::int32_t>(Random(100 - 40));
  const std::int32_t y = static_cast<std::int32_t>(Random(80 - 30));
  SetRandomSeed(12345);
  const Colour c = MakeColour(250, 1, 2);
  Bitmap picture(40, 30, c);
  PlaceOnBackground(stage, picture);
  ASSERT_EQ(picture.width(), 100);
  ASSERT_EQ(picture.height(), 80);
  EXPECT_EQ(picture.pixel(x, y), c);
  EXPECT_EQ(picture.pixel(x + 39, y + 29), c);
  // The neighbours are checked only where the placement leaves room for them inside the stage.
  if (x > 0) {
    EXPECT_EQ(picture.pixel(x - 1, y), StageColour);
  }
  if (y + 30 < 80) {
    EXPECT_EQ(picture.pixel(x, y + 30), StageColour);
  }
}

TEST(Placing, AStageWidePictureStillPlacesAtRandomVertically) {
  PreparationStage stage = StageOf(100, 80);
  stage.RandomPlacement = true;
  SetRandomSeed(7);
  Random(0);  // r(0) is 0 and still one draw
  const std::int32_t y = static_cast<std::int32_t>(Random(80 - 30));
  SetRandomSeed(7);
  // The picture is as wide as the stage, so x comes from Random(0) yet still uses a draw, and y
  // comes from the second draw.
  Bitmap picture(100, 30, MakeColour(9, 9, 9));
  PlaceOnBackground(stage, picture);
  EXPECT_EQ(picture.pixel(0, y), MakeColour(9, 9, 9));
  EXPECT_EQ(picture.pixel(99, y + 29), MakeColour(9, 9, 9));
}

TEST(Placing, TiledBackFillStartsAtTheTopLeftAndThePictureIsCentred) {
  PreparationStage stage = StageOf(10, 7);
  stage.BackFill = 1;
  // A 3 x 2 tile repeats from the stage's top-left, so background pixel (x, y) is tile pixel (x %
  // 3, y % 2).
  stage.BackFillPicture = std::make_shared<const Bitmap>(test::CoordinatePicture(3, 2));
  const Bitmap& tile = *stage.BackFillPicture;
  Bitmap picture(4, 3, MakeColour(255, 255, 255));
  PlaceOnBackground(stage, picture);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inPicture = x >= 3 && x < 7 && y >= 2 && y < 5;  // ((10-4)/2, (7-3)/2)
      EXPECT_EQ(picture.pixel(x, y), inPicture ? MakeColour(255, 255, 255) : tile.pixel(x % 3, y % 2)) << x << "," << y;
    }
  }
}

TEST(Placing, StretchedBackFillCoversTheStage) {
  PreparationStage stage = StageOf(64, 48);
  stage.BackFill = 2;
  // A 5 x 5 tile is stretched to 64 x 48. The 10 x 10 picture is centred at ((64 - 10) / 2, (48 -
  // 10) / 2) = (27, 19).
  stage.BackFillPicture = std::make_shared<const Bitmap>(5, 5, MakeColour(0, 90, 0));
  Bitmap picture(10, 10, MakeColour(255, 0, 0));
  PlaceOnBackground(stage, picture);
  EXPECT_EQ(picture.pixel(0, 0), MakeColour(0, 90, 0));
  EXPECT_EQ(picture.pixel(63, 47), MakeColour(0, 90, 0));
  EXPECT_EQ(picture.pixel(27, 19), MakeColour(255, 0, 0));
}

// ---- KeepLastPicture and CoverLastPicture ----------------------------------------------------

TEST(Covering, ASmallerPictureIsPaddedToCoverThePreviousOne) {
  PreparationStage stage = StageOf(1024, 768);
  Bitmap first(1024, 768, MakeColour(1, 1, 1));
  KeepLastPicture(stage, first);
  CoverLastPicture(stage, first);
  EXPECT_EQ(first.width(), 1024);  // the first picture covers itself: no padding
  const Colour c = MakeColour(200, 10, 10);
  Bitmap second(640, 480, c);
  KeepLastPicture(stage, second);
  CoverLastPicture(stage, second);
  // Padded to the previous picture's size plus 3, that is 1024 + 3 by 768 + 3. The picture sits at
  // ((1027 - 640) / 2 + 1, (771 - 480) / 2 + 1) = (194, 146).
  ASSERT_EQ(second.width(), 1027);
  ASSERT_EQ(second.height(), 771);
  EXPECT_EQ(second.pixel(194, 146), c);
  EXPECT_EQ(second.pixel(194 + 639, 146 + 479), c);
  // One pixel left of the picture, one above it and one right of it are all padding in the stage
  // colour.
  EXPECT_EQ(second.pixel(193, 146), StageColour);
  EXPECT_EQ(second.pixel(194, 145), StageColour);
  EXPECT_EQ(second.pixel(194 + 640, 146), StageColour);
  ASSERT_TRUE(stage.LastPicture);
  EXPECT_EQ(stage.LastPicture->width(), 640);  // kept before padding
}

TEST(Covering, PreviewPaddingPadsEveryPictureToTheStage) {
  PreparationStage stage = StageOf(200, 150);
  // With PreviewPadding, even a picture exactly the stage's size gains 3 pixels each way.
  stage.PreviewPadding = true;
  Bitmap picture(200, 150, MakeColour(5, 5, 5));
  KeepLastPicture(stage, picture);
  CoverLastPicture(stage, picture);
  EXPECT_EQ(picture.width(), 203);
  EXPECT_EQ(picture.height(), 153);
  EXPECT_EQ(picture.pixel(2, 2), MakeColour(5, 5, 5));  // (203 - 200) / 2 + 1
  EXPECT_EQ(picture.pixel(1, 1), StageColour);
  EXPECT_EQ(picture.pixel(202, 152), StageColour);
}

TEST(Covering, APictureBackFillNeedsNoPadding) {
  PreparationStage stage = StageOf(200, 150);
  stage.BackFill = 1;
  // With BackFill 1 the picture stays unpadded despite the larger LastPicture, and
  // CoverLastPicture leaves LastPicture unchanged.
  stage.LastPicture = Bitmap(300, 300);
  Bitmap picture(200, 150);
  CoverLastPicture(stage, picture);
  EXPECT_EQ(picture.width(), 200);
  EXPECT_EQ(stage.LastPicture->width(), 300);
}

// ---- LoadPictureFile -------------------------------------------------------------------------

class Loading : public testing::Test {
 protected:
  // A previous picture in the stage, and its state, to compare with after a failed load.
  void SetUp() override {
    // Loads a 6 x 4 BMP as the previous picture, so every failed load can be compared with it.
    stage = StageOf(320, 240);
    LoadPictureFile(stage, picture, PictureFixture("bmp-24bit.bmp"));
    ASSERT_EQ(picture.width(), 6);
    before = picture.clone();
    fittedBefore = stage.FittedRect;
  }
  // A failed load must leave the picture, its FittedRect and the kept LastPicture exactly as they
  // were.
  void ExpectUnchanged(const std::string& what) {
    EXPECT_TRUE(picture == before) << what << ": the previous picture must stay";
    EXPECT_EQ(stage.FittedRect, fittedBefore) << what;
    ASSERT_TRUE(stage.LastPicture) << what;
    EXPECT_EQ(stage.LastPicture->width(), 6) << what;
  }

  PreparationStage stage;
  Bitmap picture;
  Bitmap before;
  Rect fittedBefore;
  test::TempFolder folder;
};

TEST_F(Loading, BadFilesEndQuietlyAndTheShowGoesOn) {
  // A folder named like a JPEG file.
  std::filesystem::create_directory(folder.path("x.jpg"));
#ifndef _WIN32                                                  // a named pipe in a folder is a POSIX thing
  ASSERT_EQ(mkfifo(folder.path("pipe.jpg").c_str(), 0600), 0);  // opening it must not wait for a writer
#endif
  const std::string deleted = folder.path("deleted.jpg");
  test::WriteFileBytes(deleted, test::FileBytes(PictureFixture("jpeg-quadrants.jpg")));
  std::filesystem::remove(deleted);  // listed, then gone before it is shown
  // BMP bytes under a .tif name, listed among the files that must fail.
  const std::string renamed = folder.path("picture.tif");
  std::filesystem::copy_file(PictureFixture("bmp-24bit.bmp"), renamed);
  const std::string bad[] = {
      PictureFixture("jpeg-truncated.jpg"),
      PictureFixture("gif-truncated.gif"),
      PictureFixture("bmp-truncated.bmp"),
      PictureFixture("zeros.jpg"),
      PictureFixture("zeros.gif"),
      PictureFixture("zeros.bmp"),
      PictureFixture("zeros.png"),
      PictureFixture("bmp-huge-header.bmp"),
      PictureFixture("jpeg-huge-header.jpg"),
#ifndef _WIN32  // the system's reader on Windows shows this file and the cut scan below
      PictureFixture("png-bad-crc.png"),
#endif
      PictureFixture("jpeg-many-scans.jpg"),
      PictureFixture("jpeg-progressive-huge-header.jpg"),
#ifndef _WIN32
      PictureFixture("jpeg-cut-scan.jpg"),
#endif
      PictureFixture("bmp-large-header.bmp"),  // beyond this small stage's budget
      PictureFixture("empty.jpg"),
      folder.path("pipe.jpg"),
      PictureFixture("zeros.webp"),
      PictureFixture("webp-truncated.webp"),
      PictureFixture("webp-huge-header.webp"),
      PictureFixture("zeros.heic"),
      PictureFixture("heic-truncated.heic"),
      PictureFixture("heic-huge-header.heic"),
      folder.path("x.jpg"),
      deleted,
      renamed,
      PictureFixture("make_fixtures.py"),
  };
  // Each bad file is loaded in turn onto the same stage, so one failure must not disturb the check
  // of the next.
  for (const std::string& file : bad) {
    LoadPictureFile(stage, picture, file);
    ExpectUnchanged(file);
  }
  // And the next good picture loads as ever.
  LoadPictureFile(stage, picture, PictureFixture("gif-interlaced.gif"));
  EXPECT_EQ(picture.width(), 6 + 3);  // 3 x 9 padded to cover the 6 x 4 before: max + 3
  EXPECT_EQ(picture.height(), 9 + 3);
}

TEST_F(Loading, ExtensionsInAnyCaseTakeTheirFormatsPath) {
  const char* names[] = {"a.jpg", "b.JPG", "c.Jpg", "d.jpeg", "e.JPEG", "f.jPeG"};
  for (const char* name : names) {
    std::filesystem::copy_file(PictureFixture("jpeg-quadrants.jpg"), folder.path(name));
    // Starting from a 1 x 1 bitmap shows that the load replaced it.
    Bitmap loaded(1, 1);
    PreparationStage fresh = StageOf(320, 240);
    LoadPictureFile(fresh, loaded, folder.path(name));
    // The quadrant JPEG is 16 x 16 and fits 320 x 240 unchanged, so FittedRect is its own size.
    EXPECT_EQ(loaded.width(), 16) << name;
    EXPECT_EQ(fresh.FittedRect, (Rect{0, 0, 16, 16})) << name;
  }
  const std::pair<const char*, const char*> others[] = {
      {"bmp-8bit.bmp", "g.Bmp"},         {"gif-interlaced.gif", "h.GIF"},   {"png-rgb.png", "i.pNg"},
      {"webp-quadrants.webp", "j.WEBP"}, {"heic-quadrants.heic", "k.Heic"}, {"heic-quadrants.heic", "l.heif"}};
  for (auto [fixture, name] : others) {
    std::filesystem::copy_file(PictureFixture(fixture), folder.path(name));
    Bitmap loaded(1, 1);
    PreparationStage fresh = StageOf(320, 240);
    LoadPictureFile(fresh, loaded, folder.path(name));
    // A width above 1 is enough to show that each format's path read the file, whatever the case
    // of its extension.
    EXPECT_GT(loaded.width(), 1) << name;
  }
}

TEST_F(Loading, AnOtherwiseGoodFileOfAnUnregisteredExtensionIsRefused) {
  // LoadGraphicFile throws where LoadPictureFile stays quiet, and the picture is left untouched.
  EXPECT_THROW(LoadGraphicFile(stage, picture, PictureFixture("make_fixtures.py")), PictureError);
  EXPECT_TRUE(picture == before);
}

TEST_F(Loading, AGraphicReplacesTheHolderOnlyOnSuccess) {
  Bitmap holder(3, 3, MakeColour(1, 2, 3));
  // Two truncated files and a missing one each throw, while the holder keeps its 3 x 3 content.
  EXPECT_THROW(LoadGraphicFile(stage, holder, PictureFixture("jpeg-truncated.jpg")), PictureError);
  EXPECT_THROW(LoadGraphicFile(stage, holder, PictureFixture("gif-truncated.gif")), PictureError);
  EXPECT_THROW(LoadGraphicFile(stage, holder, folder.path("missing.jpg")), PictureError);
  EXPECT_EQ(holder.width(), 3);
  EXPECT_EQ(holder.pixel(1, 1), MakeColour(1, 2, 3));
  // A good load replaces the holder whatever its earlier size was.
  LoadGraphicFile(stage, holder, PictureFixture("jpeg-quadrants.jpg"));
  EXPECT_EQ(holder.width(), 16);
  LoadGraphicFile(stage, holder, PictureFixture("gif-transparent.gif"));
  EXPECT_EQ(holder.width(), 6);
}

// Transparent GIF pixels and any area outside the image both take the stage colour.
TEST_F(Loading, GifTransparencyBecomesTheStageColour) {
  Bitmap holder;
  LoadGraphicFile(stage, holder, PictureFixture("gif-transparent.gif"));
  EXPECT_EQ(holder.pixel(0, 0), StageColour);  // outside the image
  EXPECT_EQ(holder.pixel(3, 1), StageColour);  // a transparent pixel
}

TEST(LoadingSequence, ASmallPictureAfterALargeOneIsPaddedAroundIt) {
  test::TempFolder folder;
  const std::string large = folder.path("large.jpg"), small = folder.path("small.jpg");
  // Solid colours keep the JPEG error small, which allows the tolerance of 2 below.
  test::WriteFileBytes(large, test::EncodeJpeg(Bitmap(1024, 768, MakeColour(0, 128, 0))));
  test::WriteFileBytes(small, test::EncodeJpeg(Bitmap(640, 480, MakeColour(255, 255, 255))));
  PreparationStage stage = StageOf(1024, 768);
  Bitmap picture;
  LoadPictureFile(stage, picture, large);
  EXPECT_EQ(picture.width(), 1024);
  // The second picture is padded to 1024 + 3 by 768 + 3 around it, at (194, 146), just as
  // CoverLastPicture does.
  LoadPictureFile(stage, picture, small);
  ASSERT_EQ(picture.width(), 1027);
  ASSERT_EQ(picture.height(), 771);
  // FittedRect holds the fitted picture's own size, not the size of the padded bitmap.
  EXPECT_EQ(stage.FittedRect, (Rect{0, 0, 640, 480}));
  EXPECT_LE(test::ColourDistance(picture.pixel(194, 146), MakeColour(255, 255, 255)), 2);
  EXPECT_LE(test::ColourDistance(picture.pixel(194 + 639, 146 + 479), MakeColour(255, 255, 255)), 2);
  EXPECT_EQ(picture.pixel(193, 146), StageColour);
}

// A large JPEG on a small stage is decoded reduced, yet prepared to exactly the size fitting the
// full picture gives, and looks like the full decode fitted.
TEST(LoadingReduced, GivesTheExactFittedSizeAndTheSamePicture) {
  test::TempFolder folder;
  const std::string file = folder.path("large.jpg");
  const Bitmap original = test::GradientPicture(1601, 1203);
  test::WriteFileBytes(file, test::EncodeJpeg(original, 95));
  for (std::uint8_t mode : {0, 2}) {
    // On a 300 x 200 stage the 1601 x 1203 picture must shrink in both mode 0 and mode 2, so both
    // give the same fitted size.
    PreparationStage stage = StageOf(300, 200, mode);
    Bitmap picture;
    LoadPictureFile(stage, picture, file);
    const PictureSize fitted = PlanFit(stage, {1601, 1203}).Size;
    EXPECT_EQ(fitted, (PictureSize{266, 200}));  // trunc(1601 / (1203 / 200))
    ASSERT_EQ(picture.width(), 266);
    ASSERT_EQ(picture.height(), 200);
    // The reference resamples the original pixels directly to the same size. A worst difference of
    // 6 allows for JPEG error and the reduced decode.
    const Bitmap reference = ResampleBitmap(original, 266, 200);
    int worst = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 266; ++x)
        worst = std::max(worst, test::ColourDistance(picture.pixel(x, y), reference.pixel(x, y)));
    EXPECT_LE(worst, 6) << "mode " << int(mode);
  }
}

TEST(LoadingCropped, ShowsTheSamePixelsAsAFullDecodeCut) {
  test::TempFolder folder;
  const std::string file = folder.path("wide.jpg");
  test::WriteFileBytes(file, test::EncodeJpeg(test::GradientPicture(900, 700), 95, true));
  // Mode 1 on 500 x 800 keeps columns from (900 - 500) / 2 = 200 onward and places the 700 rows at
  // (800 - 700) / 2 = 50.
  PreparationStage stage = StageOf(500, 800, 1);
  Bitmap picture;
  LoadPictureFile(stage, picture, file);
  ASSERT_EQ(picture.width(), 500);
  ASSERT_EQ(picture.height(), 800);
  // A full decode of the same file is the reference for the partial one.
  const Bitmap full = DecodeJpegPicture(ReadPictureFile(file)).Pixels;
  // Columns 200..699 of the picture, placed at row 50.
  int worst = 0;
  // Sampling every 7th row and every 3rd column keeps the comparison quick while still crossing
  // the whole picture.
  for (int y = 0; y < 700; y += 7)
    for (int x = 0; x < 500; x += 3)
      worst = std::max(worst, test::ColourDistance(picture.pixel(x, 50 + y), full.pixel(200 + x, y)));
  EXPECT_LE(worst, 2);
  // Rows 49 and 50 + 700 lie just outside the picture, so they hold the stage colour.
  EXPECT_EQ(picture.pixel(250, 49), StageColour);
  EXPECT_EQ(picture.pixel(250, 750), StageColour);
}

}  // namespace
}  // namespace tavrel
