// Scrambled pictures: complemented bytes, unscrambled through a temporary file that is made new
// and removed, or in memory where no such file can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/PictureTestSupport.h"
#include "stage/ScrambledPicture.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::PictureFixture;

// Maps each byte b to 255 - b, so 0 becomes 255, 42 becomes 213, and 127 and 128 swap. Applying it
// twice gives back the input, which is how the fixture turns a plain JPEG into a scrambled file.
std::vector<std::uint8_t> Complemented(std::vector<std::uint8_t> bytes) {
  for (auto& b : bytes) b = static_cast<std::uint8_t>(255 - b);
  return bytes;
}

// The loading tests all start from this same 64 x 48 stage and expect a picture 16 pixels wide.
PreparationStage SmallStage() {
  PreparationStage s;
  s.Width = 64;
  s.Height = 48;
  return s;
}

TEST(ComplementFile, WritesEveryByteComplemented) {
  test::TempFolder folder;
  // The bytes cover both ends, the middle pair 127/128 and one ordinary value.
  const std::vector<std::uint8_t> plain = {0, 1, 127, 128, 254, 255, 42};
  test::WriteFileBytes(folder.path("in.bin"), plain);
  EXPECT_TRUE(ComplementFile(folder.path("in.bin"), folder.path("out.bin")));
  EXPECT_EQ(FileBytes(folder.path("out.bin")), Complemented(plain));
}

// An existing target must be refused and keep its two bytes. A symlink target must be refused
// without creating the file the dangling link points to.
TEST(ComplementFile, NeverWritesThroughAnExistingFileOrLink) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.path("in.bin"), {1, 2, 3});
  test::WriteFileBytes(folder.path("someone-elses.bin"), {9, 9});
  EXPECT_FALSE(ComplementFile(folder.path("in.bin"), folder.path("someone-elses.bin")));
  EXPECT_EQ(FileBytes(folder.path("someone-elses.bin")), (std::vector<std::uint8_t>{9, 9}));
  fs::create_symlink(folder.path("precious.bin"), folder.path("link.bin"));
  EXPECT_FALSE(ComplementFile(folder.path("in.bin"), folder.path("link.bin")));
  EXPECT_FALSE(fs::exists(folder.path("precious.bin")));
}

// A missing source throws PictureError rather than returning false, and no output file appears.
TEST(ComplementFile, AMissingSourceGoesToTheCaller) {
  test::TempFolder folder;
  EXPECT_THROW(ComplementFile(folder.path("missing.jpg"), folder.path("out.jpg")), PictureError);
  EXPECT_FALSE(fs::exists(folder.path("out.jpg")));
}

class Scrambled : public testing::Test {
 protected:
  void SetUp() override {
    // The mixed-case extension ".Jpg" matters: the tests look for the temporary file as
    // "tempimagefile.Jpg", so the loader carries the extension over as written.
    scrambled = folder.path("photo.Jpg");
    test::WriteFileBytes(scrambled, Complemented(FileBytes(PictureFixture("jpeg-quadrants.jpg"))));
  }
  test::TempFolder folder;
  std::string scrambled;
};

TEST_F(Scrambled, UnscramblesInMemoryWithoutEverWritingTheFolder) {
  // A file made and removed again would still change the folder's modification time.
  const auto folderChanged = fs::last_write_time(folder.root());
  PreparationStage stage = SmallStage();
  Bitmap picture;
  LoadScrambledPicture(stage, picture, scrambled, folder.path("tempimagefile"));
  EXPECT_EQ(picture.width(), 16);
  // A distance of at most 24 from pure red leaves room for JPEG loss at pixel (3, 3).
  EXPECT_LE(test::ColourDistance(picture.pixel(3, 3), MakeColour(255, 0, 0)), 24);
  EXPECT_EQ(fs::last_write_time(folder.root()), folderChanged);
  // Exactly one entry, the scrambled file itself, must remain in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 1);
}

// A listed path written the Windows way: "\\" separates folders, and a dot in a folder's name is no
// extension.
TEST_F(Scrambled, AWindowsPathOpensAndGivesTheNamesExtension) {
  // The dot in "old.pics" lies before the last separator, so only ".Jpg" from the file name counts
  // as the extension.
  fs::create_directory(folder.path("old.pics"));
  fs::rename(scrambled, folder.path("old.pics/photo.Jpg"));
  PreparationStage stage = SmallStage();
  Bitmap picture;
  // The root is joined with backslashes, so the loader must treat "\\" as a folder separator.
  LoadScrambledPicture(stage, picture, folder.root().string() + "\\old.pics\\photo.Jpg", folder.path("tempimagefile"));
  EXPECT_EQ(picture.width(), 16);
  EXPECT_LE(test::ColourDistance(picture.pixel(3, 3), MakeColour(255, 0, 0)), 24);
  EXPECT_FALSE(fs::exists(folder.path("tempimagefile.Jpg")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 1);
}

TEST_F(Scrambled, AnExistingFileOfTheTemporaryNameIsLeftAloneAndThePictureStillShows) {
  // A file already holding the temporary name must keep its three bytes.
  test::WriteFileBytes(folder.path("tempimagefile.Jpg"), {7, 7, 7});
  PreparationStage stage = SmallStage();
  Bitmap picture;
  LoadScrambledPicture(stage, picture, scrambled, folder.path("tempimagefile"));
  EXPECT_EQ(picture.width(), 16);
  EXPECT_EQ(FileBytes(folder.path("tempimagefile.Jpg")), (std::vector<std::uint8_t>{7, 7, 7}));
}

TEST_F(Scrambled, AFolderThatCannotBeWrittenStillShowsThePicture) {
  PreparationStage stage = SmallStage();
  Bitmap picture;
  // The temporary path points into a folder that does not exist, yet the picture still loads at
  // width 16.
  LoadScrambledPicture(stage, picture, scrambled, folder.path("no-such-folder/tempimagefile"));
  EXPECT_EQ(picture.width(), 16);
}

TEST_F(Scrambled, AMissingScrambledFileGoesToTheCallerAndLeavesThePicture) {
  PreparationStage stage = SmallStage();
  Bitmap picture(5, 5, MakeColour(1, 2, 3));
  // A missing scrambled file throws PictureError.
  EXPECT_THROW(LoadScrambledPicture(stage, picture, folder.path("gone.jpg"), folder.path("tempimagefile")),
               PictureError);
  // The bitmap passed in keeps its 5 x 5 size.
  EXPECT_EQ(picture.width(), 5);
  EXPECT_FALSE(fs::exists(folder.path("tempimagefile.jpg")));
}

TEST_F(Scrambled, ACorruptScrambledPictureLeavesThePreviousOneAndNoTemporaryFile) {
  // A truncated JPEG does not throw.
  test::WriteFileBytes(scrambled, Complemented(FileBytes(PictureFixture("jpeg-truncated.jpg"))));
  PreparationStage stage = SmallStage();
  Bitmap picture(5, 5, MakeColour(1, 2, 3));
  LoadScrambledPicture(stage, picture, scrambled, folder.path("tempimagefile"));
  // The earlier 5 x 5 picture stays, and no temporary file is left behind.
  EXPECT_EQ(picture.width(), 5);
  EXPECT_FALSE(fs::exists(folder.path("tempimagefile.Jpg")));
}

}  // namespace
}  // namespace tavrel
