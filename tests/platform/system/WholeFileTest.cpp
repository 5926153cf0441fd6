// Reading a whole file: regular files only, never waiting on a pipe, within a size limit.
#include "platform/system/WholeFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>

#include "support/TestFolder.h"

namespace tavrel {
namespace {

std::string Text(const WholeFile& file) { return std::string(file.Bytes.begin(), file.Bytes.end()); }

TEST(ReadWholeFile, ReadsARegularFileWhole) {
  test::TestFolder folder;
  const std::string bytes("line one\r\n\0\xff line two", 20);
  const WholeFile file = ReadWholeFile(folder.Write("settings.002", bytes));
  EXPECT_EQ(file.Error, "");
  EXPECT_EQ(Text(file), bytes);
  EXPECT_EQ(ReadWholeFile(folder.Write("empty", "")).Error, "");
}

TEST(ReadWholeFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  test::TestFolder folder;
  EXPECT_EQ(ReadWholeFile(folder.MakeFolder("pictures")).Error, "not a regular file");
#ifndef _WIN32  // a named pipe in a folder is a POSIX thing
  // Nobody writes this pipe: opening it for reading must not wait for a writer.
  ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(folder / "pipe.jpg").Error, "not a regular file");
#endif
}

// Only what is not there at all reads as missing: a save may then make the file, while whatever
// else stands at the name must not be written over.
TEST(ReadWholeFile, SaysWhenNothingIsThere) {
  test::TestFolder folder;
  folder.MakeFolder("folder");
  struct Case {
    std::string name;
    bool missing;
  };
  const Case cases[] = {
      {"missing.002", true},             // a name that names nothing
      {"no-folder/missing.002", true},   // a folder on the way that is not there
      {"no-folder\\missing.002", true},  // the same, written the Windows way
      {"folder", false},                 // a folder is there: not a regular file, but not missing
  };
  for (const Case& c : cases) {
    const WholeFile read = ReadWholeFile(folder / c.name);
    EXPECT_NE(read.Error, "") << c.name;
    EXPECT_TRUE(read.Bytes.empty()) << c.name;
    EXPECT_EQ(read.Missing, c.missing) << c.name << ": " << read.Error;
  }
}

TEST(ReadWholeFile, RefusesAFileLargerThanTheLimit) {
  test::TestFolder folder;
  const std::string path = folder.Write("ten", "0123456789");
  const WholeFile refused = ReadWholeFile(path, 9);
  EXPECT_EQ(refused.Error, "larger than 9 bytes");
  EXPECT_TRUE(refused.Bytes.empty());
  EXPECT_EQ(Text(ReadWholeFile(path, 10)), "0123456789");
}

}  // namespace
}  // namespace tavrel
