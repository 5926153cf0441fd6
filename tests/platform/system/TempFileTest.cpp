// Temporary files are made new or not at all, and only their owner may read them.
#include "platform/system/TempFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/TestFolder.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes{1, 2, 3, 0, 255};

TEST(WriteNewFile, MakesAFileOnlyItsOwnerMayRead) {
  test::TestFolder folder;
  ASSERT_TRUE(WriteNewFile(folder / "tempimagefile.jpg", kBytes));
  EXPECT_EQ(test::ReadWholeFile(folder / "tempimagefile.jpg"), std::string("\1\2\3\0\xff", 5));
  EXPECT_EQ(fs::status(folder / "tempimagefile.jpg").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteNewFile, NeverWritesThroughAnExistingFileOrLink) {
  test::TestFolder folder;
  folder.Write("someone-elses.jpg", "theirs");
  EXPECT_FALSE(WriteNewFile(folder / "someone-elses.jpg", kBytes));
  EXPECT_EQ(test::ReadWholeFile(folder / "someone-elses.jpg"), "theirs");
  // A planted link, even one pointing nowhere yet, is refused and nothing appears at its target.
  fs::create_symlink(folder / "target.jpg", folder / "link.jpg");
  EXPECT_FALSE(WriteNewFile(folder / "link.jpg", kBytes));
  EXPECT_FALSE(fs::exists(folder / "target.jpg"));
}

TEST(RemoveFile, RemovesALinkItselfNotWhatItPointsAt) {
  test::TestFolder folder;
  folder.Write("kept.jpg", "kept");
  fs::create_symlink(folder / "kept.jpg", folder / "link.jpg");
  EXPECT_TRUE(RemoveFile(folder / "link.jpg"));
  EXPECT_FALSE(fs::is_symlink(folder / "link.jpg"));
  EXPECT_EQ(test::ReadWholeFile(folder / "kept.jpg"), "kept");
  EXPECT_FALSE(RemoveFile(folder / "link.jpg"));
}

}  // namespace
}  // namespace tavrel
