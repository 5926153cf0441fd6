/*
 * Tests the path and string helpers: case-blind search of ASCII letters, base and file names cut
 * at either separator or a drive colon, the program folder taken from an override, case-blind
 * wildcard masks and listing a folder's files.
 */
#include "settings/PathHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestFolder.h"

namespace tavrel {
namespace {

// Positions are 1-based, 0 meaning no match or an empty sub; only A to Z fold, so 0xE9 and 0xC9
// stay apart.
TEST(PathHelpers, PosNoCaseFoldsOnlyTheLettersAToZ) {
  struct Case {
    const char* sub;
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"flash", "C:\\Savers\\MyFLASH.scr", 13},
      {"set", "[SET]", 2},
      {"http://", "HTTP://example.com", 1},
      {"", "anything", 0},
      {"abc", "ab", 0},
      {"\xE9", "\xC9", 0},  // an accented capital does not match its small letter
      {"\xE9", "caf\xE9", 4},
      {"b", "abcb", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(PosNoCase(c.sub, c.text), c.expected) << c.sub << " in " << c.text;
}

// The name comes after the last "\\", "/" or ":", so dots in folders such as "v1.2" do not count;
// it is cut where the text from its last dot first occurs, so "x.jpg.jpg" gives "x".
TEST(PathHelpers, FileBaseNameCutsAtTheFirstOccurrenceOfTheExtension) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"photo.jpg", "photo"},
      {"archive.tar.gz", "archive.tar"},
      {"C:\\a\\b.c\\readme", "readme"},
      {"x.jpg.jpg", "x"},
      {".hidden", ""},
      {"C:\\Savers\\My Saver.scr", "My Saver"},
      {"/opt/v1.2/tavrel", "tavrel"},
      {"/opt/savers/My Saver", "My Saver"},
      {"/opt/x.scr", "x"},
      {"D:name.txt", "name"},
      {"mixed/dir\\file.bmp", "file"},
      {"a.b.a.b", "a"},  // ".b" occurs first after "a"
  };
  for (const Case& c : cases) EXPECT_EQ(FileBaseName(c.path), c.expected) << c.path;
}

TEST(PathHelpers, FileNameOfTakesTheTextAfterAnySeparatorOrDriveMark) {
  EXPECT_EQ(FileNameOf("C:\\Pics\\sunset.jpg"), "sunset.jpg");
  EXPECT_EQ(FileNameOf("/home/u/sunset.jpg"), "sunset.jpg");
  EXPECT_EQ(FileNameOf("C:sunset.jpg"), "sunset.jpg");
  EXPECT_EQ(FileNameOf("sunset.jpg"), "sunset.jpg");
  EXPECT_EQ(FileNameOf("folder\\"), "");
}

TEST(PathHelpers, ProgramFolderFollowsTheOverride) {
  SetProgramPath("/opt/savers/My Saver");
  EXPECT_EQ(ProgramFolder(), "/opt/savers/");
  SetProgramPath("C:\\Savers\\x.scr");
  EXPECT_EQ(ProgramFolder(), "C:\\Savers\\");
  // An empty override falls back to the running program's own path, whose folder ends in '/'.
  SetProgramPath("");
  EXPECT_FALSE(ProgramPath().empty());
  EXPECT_EQ(ProgramFolder().back(), '/');
}

TEST(PathHelpers, MasksMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool expected;
  };
  const Case cases[] = {
      {"a.JPG", "*.jpg", true}, {"b.jpg", "*.jpg", true}, {"c.jpeg", "*.jpg", false},
      {"jpg", "*.jpg", false},  {".jpg", "*.jpg", true},  {"a.jpg.bak", "*.jpg", false},
      {"x.Url", "*.url", true}, {"ab", "a?", true},       {"a", "a?", false},
      {"anything", "*", true},  {"", "*", true},          {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected) << c.name << " ~ " << c.mask;
}

TEST(PathHelpers, ListFilesSkipsFoldersAndMatchesCaseBlind) {
  test::TestFolder folder;
  folder.Write("a.JPG", "");
  folder.Write("b.jpg", "");
  folder.Write("d.png", "");
  folder.MakeFolder("c.jpg");
  // ListFiles replaces the vector's contents: "stale" is gone afterwards, and a missing folder
  // leaves the vector empty.
  std::vector<std::string> names{"stale"};
  ListFiles(folder.Path(), "*.jpg", names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.JPG", "b.jpg"}));

  // A folder named without its separator, or with a Windows one, is searched the same way.
  std::string withoutSeparator = folder.Path();
  withoutSeparator.pop_back();
  ListFiles(withoutSeparator, "*.PNG", names);
  EXPECT_EQ(names, std::vector<std::string>{"d.png"});
  ListFiles(withoutSeparator + "\\", "*.png", names);
  EXPECT_EQ(names, std::vector<std::string>{"d.png"});

  ListFiles(folder / "missing", "*", names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace tavrel
