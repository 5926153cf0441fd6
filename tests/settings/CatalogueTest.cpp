#include "settings/Catalogue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "support/SaverFixture.h"

namespace tavrel {
namespace {

using Catalogue_ = test::SaverFixture;

// Masks run jpg, gif, bmp, then jpeg, png, webp, heic, heif; within a mask names sort case-blind,
// so "A.JPG" comes before "b.jpg" and "B2.Gif" before "c.gif". The folder named sub.jpg and the
// txt and tif files are left out.
TEST_F(Catalogue_, FolderGivesItsJpegsGifsBitmapsThenTheOtherFormatsMaskByMaskEachSortedByName) {
  folder_.MakeFolder("Pics/sub.jpg");
  for (const char* name : {"b.jpg", "A.JPG", "c.gif", "d.bmp", "e.png", "f.jpeg", "B2.Gif", "a.bmp", "h.heif", "g.HEIC",
                           "b.webp", "a.Png", "notes.txt", "x.tif"})
    folder_.Write(std::string("Pics/") + name, "x");
  Load("[Pictures]\n" + folder_.Path() + "Pics/=1\n");
  const std::string pics = folder_ / "Pics/";
  EXPECT_EQ(Settings().PictureList, (TextList{pics + "A.JPG", pics + "b.jpg", pics + "B2.Gif", pics + "c.gif",
                                              pics + "a.bmp", pics + "d.bmp", pics + "f.jpeg", pics + "a.Png",
                                              pics + "e.png", pics + "b.webp", pics + "g.HEIC", pics + "h.heif"}));
}

// Folder order follows the collation of the user's locale, still without regard to case; under
// the C locale it is the byte order of the case-folded names.
TEST_F(Catalogue_, FolderOrderFollowsTheLocalesCollation) {
  // The name is split into two literals because "c" is a hex digit: written as one, "\xA9c" would
  // be read as a single escape.
  for (const char* name : {"Zebra.jpg",
                           "\xC3\xA9"
                           "cole.jpg",
                           "apple.jpg", "Banana.jpg", "banana.jpg"})
    folder_.Write(std::string("P/") + name, "x");
  const std::string p = folder_ / "P/";
  struct Case {
    const char* locale;
    TextList order;
  } cases[] = {
      {"C.UTF-8",
       {"apple.jpg", "Banana.jpg", "banana.jpg", "Zebra.jpg",
        "\xC3\xA9"
        "cole.jpg"}},
      {"fr_FR.UTF-8",
       {"apple.jpg", "Banana.jpg", "banana.jpg",
        "\xC3\xA9"
        "cole.jpg",
        "Zebra.jpg"}},
  };
  // Restores LC_COLLATE when the scope ends, also when GTEST_SKIP returns early, so later tests do
  // not run under this test's locale.
  struct RestoreCollation {
    std::string locale = std::setlocale(LC_COLLATE, nullptr);
    ~RestoreCollation() { std::setlocale(LC_COLLATE, locale.c_str()); }
  } restore;
  for (const Case& c : cases) {
    // scripts/install-deps makes fr_FR.UTF-8 (the last case); a machine without it checks the rest.
    if (std::setlocale(LC_COLLATE, c.locale) == nullptr)
      GTEST_SKIP() << "the locale " << c.locale << " is not installed";
    TextList list;
    AddFolderPictures(p, list);
    TextList expected;
    for (const std::string& name : c.order) expected.push_back(p + name);
    EXPECT_EQ(list, expected) << c.locale;
  }
}

TEST_F(Catalogue_, FolderWithoutItsSeparatorIsAFileNameThatDoesNotResolve) {
  folder_.Write("Pics/a.jpg", "x");
  // Without its trailing separator "Pics" is a file name; as it names a folder, it resolves to
  // nothing and the list stays empty.
  Load("[Pictures]\n" + folder_.Path() + "Pics=1\n");
  EXPECT_TRUE(Settings().PictureList.empty());
}

TEST_F(Catalogue_, WindowsFolderSeparatorsWork) {
  folder_.Write("Pics/a.jpg", "x");
  // A trailing backslash marks a folder too, and the listed path keeps it as written, giving
  // "Pics\\a.jpg".
  Load("[Pictures]\n" + folder_.Path() + "Pics\\=1\n");
  EXPECT_EQ(Settings().PictureList, TextList{folder_.Path() + "Pics\\a.jpg"});
}

TEST_F(Catalogue_, DoubleStarsStandForEquals) {
  folder_.Write("my=pic.jpg", "x");
  Load("[Pictures]\n" + folder_.Path() + "my**pic.jpg=1\n");
  EXPECT_EQ(Settings().PictureList, TextList{folder_ / "my=pic.jpg"});
  std::string path = "a**b***c://";
  EXPECT_TRUE(ResolveContentPath(path));
  EXPECT_EQ(path, "a=b=*c://");
}

TEST_F(Catalogue_, MissingFileIsLookedForBesideTheProgramThenInTheSampleFolder) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\tavrel]\n@=" + folder_.Path() + "builder\n");
  folder_.Write("sunset.jpg", "x");
  folder_.Write("builder/sample/beach.jpg", "x");
  Load(
      "[Pictures]\n"
      "C:\\Pics\\sunset.jpg=1\n"
      "D:beach.jpg=1\n"
      "/nowhere/missing.jpg=1\n");
  EXPECT_EQ(Settings().PictureList, (TextList{folder_ / "sunset.jpg", folder_ / "builder/sample/beach.jpg"}));
}

TEST_F(Catalogue_, ResolveContentPathRules) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\tavrel]\n@=" + folder_.Path() + "builder\n");
  folder_.Write("beside.jpg", "x");
  folder_.Write("real.mp3", "x");
  folder_.MakeFolder("music");
  LoadProgram();
  struct Case {
    std::string path;
    bool resolves;
    std::string after;
  };
  // Here any "://" path resolves unchanged, a trailing separator needs an existing folder,
  // "(Resource) " needs the file after it, and a relative path that misses is rewritten to its
  // name beside the program, as "elsewhere/beside.jpg" becomes folder_/beside.jpg.
  const Case cases[] = {
      {"", false, ""},
      {"http://example.com/a.jpg", true, "http://example.com/a.jpg"},
      {"anything://x", true, "anything://x"},
      {folder_ / "music/", true, folder_ / "music/"},
      {folder_ / "nofolder/", false, folder_ / "nofolder/"},
      {"(Resource) " + folder_ / "real.mp3", true, "(Resource) " + folder_ / "real.mp3"},
      {"(Resource) " + folder_ / "none.mp3", false, "(Resource) " + folder_ / "none.mp3"},
      {folder_ / "real.mp3", true, folder_ / "real.mp3"},
      {"elsewhere/beside.jpg", true, folder_ / "beside.jpg"},
      {folder_ / "music", false, folder_ / "music"},  // a folder is not a file
      {"C:\\", false, "C:\\"},
      // A NUL byte cuts a name short for the system: "music<NUL>x/" would be the folder "music".
      {folder_ / std::string("music\0x/", 8), false, folder_ / std::string("music\0x/", 8)},
      {folder_ / std::string("real.mp3\0.jpg", 13), false, folder_ / std::string("real.mp3\0.jpg", 13)},
      {"(Resource) " + folder_ / std::string("real.mp3\0", 9), false,
       "(Resource) " + folder_ / std::string("real.mp3\0", 9)},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(ResolveContentPath(path), c.resolves) << c.path;
    EXPECT_EQ(path, c.after) << c.path;
  }
}

TEST_F(Catalogue_, EnableFlagIsABooleanWithDefaultTrue) {
  for (const char* name : {"zero.jpg", "empty.jpg", "word.jpg", "one.jpg", "bare.jpg"}) folder_.Write(name, "x");
  const std::string f = folder_.Path();
  // Only "0" turns an entry off; an empty value, a non-number and a line without "=" all keep it
  // listed.
  Load("[Pictures]\n" + f + "zero.jpg=0\n" + f + "empty.jpg=\n" + f + "word.jpg=abc\n" + f + "one.jpg=1\n" + f +
       "bare.jpg\n");
  EXPECT_EQ(Settings().PictureList, (TextList{f + "empty.jpg", f + "word.jpg", f + "one.jpg", f + "bare.jpg"}));
}

TEST_F(Catalogue_, AddressesAndResourcesByList) {
  folder_.Write("res.jpg", "x");
  const std::string resource = "(Resource) " + folder_ / "res.jpg";
  std::string text;
  for (const char* section : {"Pictures", "Music", "Flash", "Video", "Web"})
    text += std::string("[") + section + "]\nhttp://nowhere.invalid/x=1\n" + resource + "=1\n";
  // The address and the resource are kept in every list except Web, which keeps the address alone.
  Load(text);
  const TextList both = {"http://nowhere.invalid/x", resource};
  EXPECT_EQ(Settings().PictureList, both);
  EXPECT_EQ(Settings().MusicList, both);
  EXPECT_EQ(Settings().FlashList, both);
  EXPECT_EQ(Settings().VideoList, both);
  EXPECT_EQ(Settings().WebList, TextList{"http://nowhere.invalid/x"});
}

TEST_F(Catalogue_, MusicFolderStaysAFolder) {
  folder_.Write("Songs/a.mp3", "x");
  // Unlike pictures, a folder in the Music section is kept as the folder itself, not expanded.
  Load("[Music]\n" + folder_.Path() + "Songs/=1\n");
  EXPECT_EQ(Settings().MusicList, TextList{folder_ / "Songs/"});
}

// Only .url files, of any case, whose [InternetShortcut] section holds a non-empty URL give an
// address, with section and key matched case-blind; dir.url, a folder, and the garbage bytes give
// nothing.
TEST_F(Catalogue_, WebFolderGivesTheAddressOfEachShortcutThatHasOne) {
  folder_.Write("Links/a.url", "[InternetShortcut]\r\nURL=http://a.example/\r\n");
  folder_.Write("Links/B.URL", "[internetshortcut]\nurl=http://b.example/\n");
  folder_.Write("Links/empty.url", "[InternetShortcut]\nURL=\n");
  folder_.Write("Links/none.url", "[Other]\nURL=http://not.this/\n");
  folder_.Write("Links/garbage.url", std::string("\0\xFF\xFE[", 4));
  folder_.MakeFolder("Links/dir.url");
  Load("[Web]\n" + folder_.Path() + "Links/=1\n");
  TextList sorted = Settings().WebList;
  // The test asserts no order among the shortcuts, so it sorts before comparing.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (TextList{"http://a.example/", "http://b.example/"}));
}

TEST_F(Catalogue_, ExplicitFileBeforeItsFolderIsListedOnceAfterItTwice) {
  folder_.Write("P/a.jpg", "x");
  folder_.Write("P/b.jpg", "x");
  const std::string p = folder_ / "P/";
  // b.jpg, listed before its folder, is skipped by the folder's expansion; a.jpg, listed after it,
  // is added a second time.
  Load("[Pictures]\n" + p + "b.jpg=1\n" + p + "=1\n" + p + "a.jpg=1\n");
  EXPECT_EQ(Settings().PictureList, (TextList{p + "b.jpg", p + "a.jpg", p + "a.jpg"}));
}

// Names are compared as the file system compares them: exactly, so a.jpg and A.jpg are two pictures.
TEST_F(Catalogue_, FolderSkipsPathsAlreadyListedAsTheFileSystemNamesThem) {
  folder_.Write("P/a.jpg", "x");
  folder_.Write("P/A.jpg", "x");
  const std::string p = folder_ / "P/";
  // The lower-case "p/a.jpg" blocks nothing, while the exact p + "a.jpg" keeps a.jpg from being
  // added again, so only A.jpg is appended.
  TextList list = {folder_.Path() + "p/a.jpg", p + "a.jpg"};
  AddFolderPictures(p, list);
  EXPECT_EQ(list, (TextList{folder_.Path() + "p/a.jpg", p + "a.jpg", p + "A.jpg"}));
  AddFolderPictures(p, list);  // twice: nothing more
  // A missing folder adds nothing and leaves the list as it was.
  AddFolderPictures(folder_ / "missing/", list);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(Catalogue_, UnreadableEntriesAndLinkLoopsAreSkippedSilently) {
  folder_.Write("P/good.jpg", "x");
  // Links that never resolve, a folder link back to P, a dangling link, a plain file named as a
  // folder and a loop link named directly all yield nothing; only good.jpg comes through.
  std::filesystem::create_symlink("loop1.jpg", folder_ / "P/loop2.jpg");
  std::filesystem::create_symlink("loop2.jpg", folder_ / "P/loop1.jpg");
  std::filesystem::create_symlink(folder_ / "P", folder_ / "P/self.jpg");  // a folder loop
  std::filesystem::create_symlink("/nonexistent/x.jpg", folder_ / "P/dangling.jpg");
  folder_.Write("notafolder", "x");
  Load("[Pictures]\n" + folder_.Path() + "P/=1\n" + folder_.Path() + "notafolder/=1\n" + folder_.Path() +
       "P/loop1.jpg=1\n");
  EXPECT_EQ(Settings().PictureList, TextList{folder_ / "P/good.jpg"});
}

// Settings without pictures of their own show the user's pictures folder (as user-dirs.dirs names
// it), its sub-folders too but no hidden one; settings that list pictures keep to their list.
TEST_F(Catalogue_, SettingsWithoutAPictureListShowTheUsersPicturesFolder) {
  test::ScopedEnv home("HOME", folder_ / "home");
  folder_.Write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  for (const char* name : {"b.jpg", "a.png", "2024/05/c.jpg", "2023/d.jpg", ".thumbnails/t.jpg", "notes.txt"})
    folder_.Write(std::string("home/Fotos/") + name, "x");
  folder_.Write("listed.jpg", "x");
  const std::string fotos = folder_ / "home/Fotos/";
  // The folder's own files come first in mask order, b.jpg before a.png, then sub-folders, 2023
  // before 2024; .thumbnails and notes.txt are left out.
  const TextList everyPicture = {fotos + "b.jpg", fotos + "a.png", fotos + "2023/d.jpg", fotos + "2024/05/c.jpg"};
  struct Case {
    const char* settings;  // nullptr: no settings file
    bool ownFolder;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"[Set]\nMouseMove=1\n", true}, Case{"[Pictures]\n", true},
                        Case{"[Pictures]\nlisted.jpg=1\n", false}, Case{"[Pictures]\nmissing.jpg=1\n", false}}) {
    // Clears the saver's state so each case loads from scratch.
    ResetSaverData();
    if (c.settings != nullptr) {
      folder_.Write("tavrel.002", c.settings);
    } else {
      std::filesystem::remove(folder_ / "tavrel.002");
    }
    LoadProgram();
    // The user's folder is used when there is no [Pictures] entry at all, even with an empty
    // section; any entry, even missing.jpg that resolves to nothing, keeps DefaultPicturesFolder
    // empty.
    AddUserPicturesWithoutAList();
    const std::string name = c.settings != nullptr ? c.settings : "no file";
    if (c.ownFolder) {
      EXPECT_EQ(Folders().DefaultPicturesFolder, fotos) << name;
      EXPECT_EQ(Settings().PictureList, everyPicture) << name;
    } else {
      EXPECT_EQ(Folders().DefaultPicturesFolder, "") << name;
      EXPECT_EQ(Settings().PictureList.size(), c.settings == std::string("[Pictures]\nlisted.jpg=1\n") ? 1u : 0u)
          << name;
    }
  }
}

TEST_F(Catalogue_, ResetListEmptiesAList) {
  TextList list = {"a", "b"};
  ResetList(list);
  EXPECT_TRUE(list.empty());
}

// A builder that lists thousands of pictures gets every one of them shown: the content sections
// are read whole, far past the 16384 bytes of key names the other sections keep to.
TEST_F(Catalogue_, EveryContentSectionIsReadWholePastTheKeyListLimit) {
  const std::size_t count = 1200;  // about 60 KB of key names
  std::vector<std::string> files;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "photo-" + std::to_string(100000 + i) + ".jpg";
    folder_.Write("many/" + name, "x");
    files.push_back(folder_ / ("many/" + name));
  }
  struct Case {
    const char* section;
    // A pointer to the record's member lets one loop check each section's list.
    TextList TSaverSetting::*list;
  };
  for (const Case& c : {Case{"Pictures", &TSaverSetting::PictureList}, Case{"Music", &TSaverSetting::MusicList},
                        Case{"Flash", &TSaverSetting::FlashList}, Case{"Video", &TSaverSetting::VideoList},
                        Case{"Web", &TSaverSetting::WebList}}) {
    std::string text = std::string("[") + c.section + "]\n";
    std::size_t bytes = 0;
    for (const std::string& file : files) {
      text += file + "=1\n";
      bytes += file.size() + 1;
    }
    // The key names must pass twice ProfileFile::kKeyListBytes, so a reader that kept to that
    // limit would fail the comparison below.
    ASSERT_GT(bytes, 2 * ProfileFile::kKeyListBytes);
    Load(text);
    EXPECT_EQ(Settings().*c.list, files) << c.section;
  }
}

}  // namespace
}  // namespace tavrel
