/*
 * These tests cover an INI-style profile kept as its raw text. Reads give strings, integers, bools
 * and key lists with defaults, and writes edit the text in place. FromText builds a file from text
 * with a path used only by Save, Open reads a file from disk, and Save replaces it whole. The
 * reading tests check that names ignore case, that the first duplicate wins, that quotes are
 * stripped and that lengths are capped. The writing tests check that every other byte and the
 * file's line ending are kept, that unwritable names are refused, and that a failed save leaves
 * the old file and no temporary behind.
 */
#include "platform/system/ProfileFile.h"

#include <gtest/gtest.h>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <random>

#include "support/TestFolder.h"

namespace tavrel {
namespace {

using test::ReadWholeFile;
using test::TestFolder;

// Parse builds the file from text alone. The name is only where a Save would write, and these
// tests never save it.
ProfileFile Parse(std::string_view text) { return ProfileFile::FromText("mem.ini", text); }

TEST(ProfileFile, ReadsSectionsKeysAndValuesByTheProfileRules) {
  const ProfileFile file = Parse(
      "; a comment\r\n"
      "[Set]\r\n"
      "  ImageInterval = 7  \r\n"
      "ScrName=\"Quoted Title\"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      "; Hidden=1\r\n"
      "Twice=first\r\n"
      "twice=second\r\n"
      "[set]\r\n"
      "Later=1\r\n");
  // Section and key names match without regard to case, and blanks around the key and around the
  // value are trimmed, so " 7  " reads as 7.
  EXPECT_EQ(file.ReadInteger("SET", "imageinterval", 0), 7);
  EXPECT_EQ(file.ReadString("Set", "ScrName", ""), "Quoted Title");
  EXPECT_EQ(file.ReadString("Set", "Single", ""), "x");
  // A quote without a closing match is kept as part of the value.
  EXPECT_EQ(file.ReadString("Set", "Half", ""), "\"open");
  EXPECT_EQ(file.ReadString("Set", "Empty", "default"), "");
  // A line without "=" is a key with an empty value, so the default is not used.
  EXPECT_EQ(file.ReadString("Set", "NoEquals", "default"), "");
  EXPECT_EQ(file.ReadString("Set", "Missing", "default"), "default");
  // Of two keys that differ only in case, the first one's value is read, yet both appear in
  // ReadSectionKeys.
  EXPECT_EQ(file.ReadString("Set", "Twice", ""), "first");
  // The first section of a name wins; a later one of the same name is not read.
  EXPECT_EQ(file.ReadString("Set", "Later", "none"), "none");
  EXPECT_EQ(file.ReadSectionKeys("Set"), (std::vector<std::string>{"ImageInterval", "ScrName", "Single", "Half",
                                                                   "Empty", "NoEquals", "Twice", "twice"}));
}

TEST(ProfileFile, ConvertsIntegersAsThePlatformDoes) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // Hex is accepted as 0x or $. "$FFFFFFFF" wraps to -1 in 32 bits, while a value past the int32
  // range, a bare prefix, trailing junk or empty text gives the default. Quotes are stripped
  // before conversion.
  const Case cases[] = {
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"0x1F", 31},
      {"0X10", 16},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"0xFFFFFF", 16777215},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 99},
      {"0x", 99},
      {"$", 99},
      {"12abc", 99},
      {"yes", 99},
      {"", 99},
      {"0x100000000", 99},
      {"\"8\"", 8},
  };
  for (const Case& c : cases) {
    const ProfileFile file = Parse(std::string("[S]\nK=") + c.text + "\n");
    EXPECT_EQ(file.ReadInteger("S", "K", 99), c.expected) << c.text;
  }
}

TEST(ProfileFile, ReadsBooleansAsIntegersWithTheirDefault) {
  struct Case {
    const char* value;
    bool whenDefaultTrue;
    bool whenDefaultFalse;
  };
  // A bool is read as an integer: zero is false and any other number is true. Text that is not a
  // number, such as "yes" or an empty value, falls back to the default.
  const Case cases[] = {{"0", false, false}, {"1", true, true},    {"5", true, true},    {"-1", true, true},
                        {"", true, false},   {"yes", true, false}, {"0x0", false, false}};
  for (const Case& c : cases) {
    const ProfileFile file = Parse(std::string("[S]\nB=") + c.value + "\n");
    EXPECT_EQ(file.ReadBool("S", "B", true), c.whenDefaultTrue) << c.value;
    EXPECT_EQ(file.ReadBool("S", "B", false), c.whenDefaultFalse) << c.value;
  }
}

TEST(ProfileFile, CutsTheKeyListAt16384BytesAndValuesAt2047Characters) {
  // 99-byte keys count 100 each: 163 fit in 16300 bytes, the 164th would pass 16384.
  std::string text = "[Pictures]\n";
  for (int i = 0; i < 200; ++i) {
    std::string key = std::to_string(1000 + i);
    key.resize(99, 'k');
    text += key + "=1\n";
  }
  text += "[Set]\nLong=" + std::string(5000, 'v') + "\n";
  const ProfileFile file = Parse(text);
  const auto keys = file.ReadSectionKeys("Pictures");
  ASSERT_EQ(keys.size(), 163u);
  // The 163rd key is built from 1000 + 162, so its first four bytes are "1162".
  EXPECT_EQ(keys.back().substr(0, 4), "1162");
  // The whole list, for the content sections: all 200 keys, in file order.
  const auto all = file.ReadAllSectionKeys("Pictures");
  ASSERT_EQ(all.size(), 200u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 163), keys);
  EXPECT_EQ(all.back().substr(0, 4), "1199");
  // The 5000-character value is cut to 2047 characters.
  EXPECT_EQ(file.ReadString("Set", "Long", "").size(), 2047u);

  // Exactly 16384 bytes fit: 128 keys of 127 bytes.
  std::string exact = "[S]\n";
  // Each line is a key with no "=": 3 digits plus 124 x's make 127 bytes. Counting one byte after
  // each key, 128 keys take 128 × 128 = 16384 bytes exactly, and the 129th does not fit.
  for (int i = 0; i < 129; ++i) exact += std::to_string(100 + i) + std::string(124, 'x') + "\n";
  EXPECT_EQ(Parse(exact).ReadSectionKeys("S").size(), 128u);
}

TEST(ProfileFile, KeepsDoubleStarsInKeys) {
  const ProfileFile file = Parse("[Pictures]\nmy**pic.jpg=1\n");
  EXPECT_EQ(file.ReadSectionKeys("Pictures"), std::vector<std::string>{"my**pic.jpg"});
  // "**" has no special meaning: the key is kept byte for byte and matches without regard to case.
  EXPECT_TRUE(file.ReadBool("Pictures", "MY**PIC.JPG", false));
}

TEST(ProfileFile, TakesHostileTextWithoutFailing) {
  // A header without "]" is an ordinary line; NUL bytes and 8-bit text are kept as bytes.
  const std::string text = std::string("[Set\nA=1\n[Set]\nB=2\nName=Caf\xE9\nNul=a") + '\0' + "b\n";
  const ProfileFile file = Parse(text);
  // "[Set" is not a section header, so "A=1" belongs to no section. No section name spans a line
  // end.
  EXPECT_FALSE(file.SectionExists("Set\nA"));
  EXPECT_EQ(file.ReadSectionKeys("Set"), (std::vector<std::string>{"B", "Name", "Nul"}));
  EXPECT_EQ(file.ReadString("Set", "Name", ""), "Caf\xE9");
  EXPECT_EQ(file.ReadString("Set", "Nul", ""), std::string("a\0b", 3));
  // Text returns the parsed bytes unchanged, including the NUL byte and byte E9.
  EXPECT_EQ(file.Text(), text);
}

TEST(ProfileFile, SurvivesRandomBytesAndGivesDefaults) {
  // The fixed seed produces the same bytes on every run.
  std::mt19937 generator(12345);
  std::string garbage(1 << 16, '\0');
  for (char& c : garbage) c = static_cast<char>(generator());
  ProfileFile file = Parse(garbage);
  EXPECT_EQ(file.ReadInteger("Set", "ImageInterval", 3), 3);
  EXPECT_EQ(file.Text(), garbage);
  file.WriteInteger("Set", "ImageInterval", 5);
  // A value written into garbage text reads back after parsing the result again.
  EXPECT_EQ(Parse(file.Text()).ReadInteger("Set", "ImageInterval", 3), 5);
}

TEST(ProfileFile, Reads100000KeysAnd20Megabytes) {
  std::string text = "[Set]\n";
  for (int i = 0; i < 100000; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // A 20 MiB value is still read back cut to 2047 characters.
  text += "[Big]\nValue=" + std::string(20 << 20, 'z') + "\n";
  ProfileFile file = Parse(text);
  EXPECT_EQ(file.ReadInteger("Set", "Key99999", 0), 99999);
  EXPECT_EQ(file.ReadString("Big", "Value", "").size(), 2047u);
  for (int i = 0; i < 100; ++i) file.WriteInteger("Set", "New" + std::to_string(i), i);
  // [Set] already exists and ends its lines with "\n". Keys New0 to New9 add "NewN=N\n", which is
  // 7 bytes each, and New10 to New99 add 9 bytes each.
  EXPECT_EQ(file.Text().size(), text.size() + 10 * 7 + 90 * 9);
}

TEST(ProfileFile, WritesReplaceInPlaceAndKeepEveryOtherByte) {
  const std::string text =
      "; made by the builder\r\n"
      "[Set]\r\n"
      "ImageInterval = 3\r\n"
      "Unknown=keep me\r\n"
      "; trailing comment\r\n"
      "\r\n"
      "[Other]\r\n"
      "Name=Caf\xE9\r\n";
  ProfileFile file = Parse(text);
  // The matching key is found without regard to case. Only the text after "=" is replaced, so
  // "ImageInterval =" keeps its blank. ScrName goes after the section's last key, ahead of the
  // comment and blank line, and the missing [Caption] section is appended at the end with CRLF.
  file.WriteInteger("set", "imageinterval", 12);
  file.WriteString("Set", "ScrName", "Title");
  file.WriteBool("Caption", "ForceHide", true);
  EXPECT_EQ(file.Text(),
            "; made by the builder\r\n"
            "[Set]\r\n"
            "ImageInterval =12\r\n"
            "Unknown=keep me\r\n"
            "ScrName=Title\r\n"
            "; trailing comment\r\n"
            "\r\n"
            "[Other]\r\n"
            "Name=Caf\xE9\r\n"
            "[Caption]\r\n"
            "ForceHide=1\r\n");
}

TEST(ProfileFile, WritesUseTheFilesLineEndings) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Each write copies the line ending the file already uses, and a byte-order mark at the start is
  // kept.
  const Case cases[] = {
      {"[Set]\nA=1\n", "[Set]\nA=1\nB=2\n"},
      {"[Set]\r\nA=1\r\n", "[Set]\r\nA=1\r\nB=2\r\n"},
      {"[Set]\nA=1", "[Set]\nA=1\nB=2\n"},             // a last line without ending gets one
      {"", "[Set]\r\nB=2\r\n"},                        // a new file uses CRLF
      {"[Other]\nX=1", "[Other]\nX=1\n[Set]\nB=2\n"},  // a new section at the end
      {"[Set]\n", "[Set]\nB=2\n"},                     // a section without keys
      {"\xEF\xBB\xBF[Set]\nA=1\n", "\xEF\xBB\xBF[Set]\nA=1\nB=2\n"},
      {"[Set]\nB\n", "[Set]\nB=2\n"},  // a key without "=" gets its value
  };
  for (const Case& c : cases) {
    ProfileFile file = Parse(c.before);
    file.WriteInteger("Set", "B", 2);
    EXPECT_EQ(file.Text(), c.after) << c.before;
  }
}

TEST(ProfileFile, RefusesNamesAndValuesALineCannotHold) {
  ProfileFile file = Parse("[Set]\nA=1\n");
  // A key containing "=", an empty key, a key starting with ";", a section name containing "]" and
  // a value spanning two lines would each change how the line parses, so each write throws
  // ProfileError.
  EXPECT_THROW(file.WriteString("Set", "Bad=Key", "1"), ProfileError);
  EXPECT_THROW(file.WriteString("Set", "", "1"), ProfileError);
  EXPECT_THROW(file.WriteString("Set", ";Key", "1"), ProfileError);
  EXPECT_THROW(file.WriteString("Se]t", "A", "1"), ProfileError);
  EXPECT_THROW(file.WriteString("Set", "A", "two\nlines"), ProfileError);
  // A refused write leaves the text untouched.
  EXPECT_EQ(file.Text(), "[Set]\nA=1\n");
}

TEST(ProfileFile, MissingFileReadsAsEmptyAndSaveCreatesIt) {
  TestFolder folder;
  // A missing file opens as an empty profile, so reads return their defaults.
  ProfileFile file = ProfileFile::Open(folder / "absent.002");
  EXPECT_EQ(file.ReadInteger("Set", "ImageInterval", 3), 3);
  file.WriteInteger("Set", "ImageInterval", 4);
  file.Save();
  // A file created from nothing gets CRLF line endings.
  EXPECT_EQ(ReadWholeFile(folder / "absent.002"), "[Set]\r\nImageInterval=4\r\n");
}

TEST(ProfileFile, FolderInPlaceOfTheFileReadsAsEmpty) {
  TestFolder folder;
  folder.MakeFolder("dir.002");
  // A folder at the path reads as an empty profile instead of failing.
  EXPECT_FALSE(ProfileFile::Open(folder / "dir.002").SectionExists("Set"));
}

#ifndef _WIN32
// Permission bits are POSIX; Windows keeps a file's access list through ReplaceFileW.
TEST(ProfileFile, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
  TestFolder folder;
  const std::string path = folder.Write("s.002", "[Set]\nA=1\n");
  // The mode is set before saving, so an unchanged 0640 afterwards shows Save kept it.
  chmod(path.c_str(), 0640);
  ProfileFile file = ProfileFile::Open(path);
  file.WriteInteger("Set", "A", 2);
  file.Save();
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadWholeFile(path), "[Set]\nA=2\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
  // Only s.002 remains, so no temporary file was left behind by the save.
  EXPECT_EQ(files, 1);
}
#endif

#ifndef _WIN32
// Symbolic links need a privilege on Windows that a saver does not have.
TEST(ProfileFile, SaveThroughALinkReplacesTheTargetAndKeepsTheLink) {
  TestFolder folder;
  const std::string target = folder.Write("real.002", "[Set]\nA=1\n");
  std::filesystem::create_symlink(target, folder / "link.002");
  ProfileFile file = ProfileFile::Open(folder / "link.002");
  file.WriteInteger("Set", "A", 2);
  file.Save();
  // The link stays a link, and the save writes through it to the target's contents.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.002"));
  EXPECT_EQ(ReadWholeFile(target), "[Set]\nA=2\n");
}
#endif

TEST(ProfileFile, FailedSaveLeavesTheOldFileWhole) {
  TestFolder folder;
  // The target is a folder: the rename cannot replace it, and nothing in it changes.
  folder.MakeFolder("taken.002");
  ProfileFile intoFolder = ProfileFile::FromText(folder / "taken.002", "[Set]\nA=1\n");
  // Saving onto a folder throws, and the folder stays a folder.
  EXPECT_THROW(intoFolder.Save(), ProfileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.002"));

  // The folder vanished after the file was opened.
  const std::string gone = folder.MakeFolder("gone");
  ProfileFile vanished = ProfileFile::FromText(gone + "/s.002", "[Set]\nA=1\n");
  std::filesystem::remove_all(gone);
  try {
    vanished.Save();
    FAIL() << "a save into a vanished folder succeeded";
  } catch (const ProfileError& error) {
    // The error message names the vanished folder's path.
    EXPECT_NE(std::string(error.what()).find(gone), std::string::npos) << error.what();
  }
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
  // After the vanished folder is removed, only taken.002 remains, so the failed saves left no
  // temporary file.
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

#ifndef _WIN32
// A full disk is made with the POSIX file-size limit, which Windows lacks.
TEST(ProfileFile, FullDiskLeavesTheOldFileWhole) {
  // A file-size limit makes every write past 64 bytes fail as a full disk would (EFBIG).
  TestFolder folder;
  const std::string path = folder.Write("s.002", "[Set]\nA=1\n");
  ProfileFile file = ProfileFile::Open(path);
  file.WriteString("Set", "Big", std::string(1000, 'x'));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the size limit raises SIGXFSZ, which would end the process. With the signal
  // ignored, the write fails with EFBIG instead.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The new text is over 1000 bytes and the old one is 10, so the limit of 64 lets the save fail
  // partway through.
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  bool failed = false;
  try {
    file.Save();
  } catch (const ProfileError&) {
    failed = true;
  }
  // The limit and the signal handler are restored before any assertion, so a failing check does
  // not leave them in force for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadWholeFile(path), "[Set]\nA=1\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 1);
}
#endif

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

TEST(ProfileFile, StrayCarriageReturnIsABlankNotALineEnd) {
  // The lone "\r" at the end counts as a trailing blank, so "$FF" reads as 255.
  ProfileFile file = Parse("[Set]\nColor=$FF\r");
  EXPECT_EQ(file.ReadInteger("Set", "Color", 0), 255);
  file.WriteInteger("Set", "ImageInterval", 42);
  // The last line gets the file's "\n" ending after its kept "\r", and the new key follows it on
  // its own line.
  EXPECT_EQ(file.Text(), "[Set]\nColor=$FF\r\nImageInterval=42\n");
  EXPECT_EQ(Parse(file.Text()).ReadInteger("Set", "ImageInterval", 0), 42);
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

#ifndef _WIN32
// Named pipes and dangling links in a folder are POSIX things.
TEST(ProfileFile, SpecialFilesReadAsEmptyWithoutWaiting) {
  test::TestFolder folder;
  // A pipe nobody writes to would block a plain read forever; a dangling link reads as missing.
  ASSERT_EQ(mkfifo((folder / "pipe.002").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "absent", folder / "dangling.002");
  for (const char* name : {"pipe.002", "dangling.002"}) {
    const ProfileFile file = ProfileFile::Open(folder / name);
    EXPECT_EQ(file.Text(), "") << name;
    EXPECT_EQ(file.ReadInteger("Set", "ImageInterval", 3), 3);
  }
  // /dev/zero never ends, and it reads as empty instead of being read forever.
  EXPECT_EQ(ProfileFile::Open("/dev/zero").Text(), "");
}
#endif

}  // namespace
}  // namespace tavrel
