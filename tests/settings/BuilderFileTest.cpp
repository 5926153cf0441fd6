// A settings file as the builder writes it on Windows: CRLF lines, text in a Western 8-bit code
// page, comments, and keys and sections this saver does not know.
#include <gtest/gtest.h>

#include "support/SaverFixture.h"

namespace tavrel {
namespace {

using BuilderFile = test::SaverFixture;

std::string Fixture() { return test::ReadWholeFile(std::string(TAVREL_FIXTURES) + "/settings/builder.002"); }

TEST_F(BuilderFile, LoadsTheBuildersFile) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\TavrelPro]\n@=" + folder_.Path() + "builder\n");
  folder_.Write("sunset.jpg", "x");
  folder_.Write("builder/sample/beach.jpg", "x");
  Load(Fixture(), "Holiday.scr");
  const TSaverSetting& s = Settings();
  EXPECT_EQ(Folders().SaverBaseName, "Holiday");
  EXPECT_EQ(s.ScrName, "Vacances d\xe9t\xe9 \x96 2004");
  EXPECT_EQ(s.Author, "J. M\xfcller");
  EXPECT_EQ(s.ImageInterval, 5);
  EXPECT_EQ(s.EffectSpeed2, 2);
  EXPECT_EQ(s.BackgroundColor, 8421504u);
  EXPECT_EQ(s.Back_Image_Filename, folder_.Path() + "builder/background\\sky.jpg");
  EXPECT_EQ(s.Position, 3);
  EXPECT_EQ(s.FontName, "Comic Sans MS");
  EXPECT_FALSE(s.EnabledStyles.Contains(10));
  EXPECT_FALSE(s.EnabledStyles.Contains(121));
  EXPECT_EQ(s.EnabledStyles.Count(), 122);
  EXPECT_EQ(s.PictureList, (TextList{folder_.Path() + "builder/sample/beach.jpg", folder_ / "sunset.jpg"}));
}

TEST_F(BuilderFile, SaveKeepsEveryByteItDoesNotOwn) {
  Load(Fixture(), "Holiday.scr");
  Settings().ImageInterval = 12;
  ASSERT_TRUE(SaveSettings());
  const std::string saved = SettingsText("Holiday.scr");

  // Take out the lines the save added or changed; what remains is the original, byte for byte.
  std::string original = Fixture();
  const std::string changed = "ImageInterval=5\r\n";
  original.replace(original.find(changed), changed.size(), "ImageInterval=12\r\n");
  // The background picture is saved with the folder it was completed with.
  const std::string relative = "Back_Image_Filename=background\\sky.jpg\r\n";
  original.replace(original.find(relative), relative.size(),
                   "Back_Image_Filename=" + Folders().InstallFolder + "background\\sky.jpg\r\n");
  std::size_t at = 0;
  std::string kept;
  while (at < saved.size()) {
    const auto end = saved.find("\r\n", at) + 2;
    const std::string line = saved.substr(at, end - at);
    if (original.find(line) != std::string::npos) kept += line;
    at = end;
  }
  EXPECT_EQ(kept, original);
  EXPECT_EQ(saved.find("\n\n"), std::string::npos);  // every added line ends in CRLF too
  EXPECT_NE(saved.find("Whatever=\xff\xfe\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tavrel
