// The record the show prepares its pictures with, made from the settings and the stage's size:
// every setting that changes how a picture is prepared changes the record (so a picture prepared
// before the change is found stale), and no other setting does (so none is prepared twice for
// nothing).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "writers/BmpWriter.h"
#include "settings/SaverSetting.h"
#include "show/RunTavrelscreen.h"
#include "support/PictureTestSupport.h"
#include "support/TestFolder.h"

namespace tavrel {
namespace {

TEST(PreparationFor, EverySettingOfPreparationChangesTheRecordAndNoOtherDoes) {
  struct Case {
    const char* setting;
    std::function<void(TSaverSetting&)> change;
    bool prepares;  // whether a picture is prepared differently
  };
  const std::vector<Case> cases = {
      {"BackgroundColor", [](TSaverSetting& s) { s.BackgroundColor = MakeColour(1, 2, 3); }, true},
      {"ImageSize", [](TSaverSetting& s) { s.ImageSize = 1; }, true},
      {"Position", [](TSaverSetting& s) { s.Position = 5; }, true},
      {"X", [](TSaverSetting& s) { s.X += 1; }, true},
      {"Y", [](TSaverSetting& s) { s.Y += 1; }, true},
      {"FontName", [](TSaverSetting& s) { s.FontName = "DejaVu Serif"; }, true},
      {"FontSize", [](TSaverSetting& s) { s.FontSize += 1; }, true},
      {"FontColor", [](TSaverSetting& s) { s.FontColor = MakeColour(1, 2, 3); }, true},
      {"FontBold", [](TSaverSetting& s) { s.FontBold = !s.FontBold; }, true},
      {"FontItalic", [](TSaverSetting& s) { s.FontItalic = !s.FontItalic; }, true},
      {"FontUnderline", [](TSaverSetting& s) { s.FontUnderline = !s.FontUnderline; }, true},
      {"FontStrikeout", [](TSaverSetting& s) { s.FontStrikeout = !s.FontStrikeout; }, true},
      // The caption's text is the show's to set, picture by picture (CaptionFor).
      {"ForceHide", [](TSaverSetting& s) { s.ForceHide = !s.ForceHide; }, false},
      // Placement at random is switched on by the show as a picture's transition starts.
      {"RandomPosition", [](TSaverSetting& s) { s.RandomPosition = !s.RandomPosition; }, false},
      {"ImageInterval", [](TSaverSetting& s) { s.ImageInterval += 1; }, false},
      {"EffectSpeed2", [](TSaverSetting& s) { s.EffectSpeed2 = 1; }, false},
      {"RandomImage", [](TSaverSetting& s) { s.RandomImage = !s.RandomImage; }, false},
      {"ClearOldImage", [](TSaverSetting& s) { s.ClearOldImage = !s.ClearOldImage; }, false},
      {"TransparentMode", [](TSaverSetting& s) { s.TransparentMode = !s.TransparentMode; }, false},
      {"ImageEncrypt", [](TSaverSetting& s) { s.ImageEncrypt = !s.ImageEncrypt; }, false},
      {"ShowSplash", [](TSaverSetting& s) { s.ShowSplash = !s.ShowSplash; }, false},
      // With the back fill the colour, the background picture's name is not read.
      {"Back_Image_UseTiled", [](TSaverSetting& s) { s.Back_Image_UseTiled = !s.Back_Image_UseTiled; }, false},
  };
  const TSaverSetting base;
  ASSERT_TRUE(base.Back_Mode_UseColor);
  const PreparationSettings before = PreparationFor(base, false, 640, 480);
  EXPECT_EQ(PreparationFor(base, false, 640, 480), before);
  for (const Case& c : cases) {
    TSaverSetting changed = base;
    c.change(changed);
    EXPECT_EQ(PreparationFor(changed, false, 640, 480) != before, c.prepares) << c.setting;
  }
  // The stage's size and the preview are the record's too.
  EXPECT_NE(PreparationFor(base, false, 641, 480), before);
  EXPECT_NE(PreparationFor(base, false, 640, 481), before);
  EXPECT_NE(PreparationFor(base, true, 640, 480), before);
}

// The background picture is read into the record, to be tiled or stretched as the settings say;
// the preview, the colour back fill and a picture that cannot be read leave the colour.
TEST(PreparationFor, TheBackgroundPictureIsReadIntoTheRecordWhereItCanBe) {
  test::TestFolder folder;
  const Bitmap sky = test::CoordinatePicture(6, 4);
  WriteBmpFile(folder / "sky.bmp", sky);
  folder.Write("broken.bmp", "BM not a picture");
  struct Case {
    const char* what;
    bool useColor, tiled, preview;
    std::string file;
    std::uint8_t backFill;  // 0: the colour, no picture
  };
  const std::vector<Case> cases = {
      {"tiled", false, true, false, "sky.bmp", 1},
      {"stretched", false, false, false, "sky.bmp", 2},
      {"the colour asked for", true, true, false, "sky.bmp", 0},
      {"in the preview", false, true, true, "sky.bmp", 0},
      {"no such file", false, true, false, "gone.bmp", 0},
      {"a file that cannot be read", false, true, false, "broken.bmp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSaverSetting s;
    s.Back_Mode_UseColor = c.useColor;
    s.Back_Image_UseTiled = c.tiled;
    s.Back_Image_Filename = folder / c.file;
    const PreparationSettings record = PreparationFor(s, c.preview, 320, 240);
    EXPECT_EQ(record.BackFill, c.backFill);
    ASSERT_EQ(record.BackFillPicture != nullptr, c.backFill != 0);
    if (record.BackFillPicture) {
      EXPECT_EQ(*record.BackFillPicture, sky);
    }
  }
}

}  // namespace
}  // namespace tavrel
