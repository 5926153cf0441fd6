// The user's configuration folder: the environment's name for it when that is an absolute path,
// else the system's own (~/.config on POSIX, the roaming application-data folder on Windows).
#include <gtest/gtest.h>

#include <string>

#include "platform/system/FileSystem.h"
#include "support/TestFolder.h"

namespace tavrel {
namespace {

TEST(UserConfigFolder, TheEnvironmentNamesItOnlyWithAnAbsolutePath) {
  test::TestFolder folder;
  const std::string named = folder / "config";  // ends in the separator the test folder uses
  {
    test::ScopedEnv config(test::kUserConfigVariable, named + "/");
    EXPECT_EQ(UserConfigFolder(), named);  // without the trailing separator
  }
  std::string own;
  {
    test::ScopedEnv config(test::kUserConfigVariable, "");
    own = UserConfigFolder();
  }
  ASSERT_FALSE(own.empty());
  const bool absolute = own[0] == '/' || (own.size() > 2 && own[1] == ':' && (own[2] == '\\' || own[2] == '/'));
  EXPECT_TRUE(absolute) << own;
  EXPECT_NE(own, named);
  test::ScopedEnv relative(test::kUserConfigVariable, "config");
  EXPECT_EQ(UserConfigFolder(), own);  // a relative value would depend on the current folder
}

// The pictures folder a user-dirs.dirs file names: "$HOME/..." or an absolute path, quoted, with
// backslash escapes; the last line wins; the home folder itself turns it off.
TEST(UserPicturesFolder, UserDirsNameItRelativeToHomeOrAbsolute) {
  struct Case {
    const char* text;
    const char* folder;
  };
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "/home/u/Bilder"},
      {"XDG_PICTURES_DIR=\"/data/My \\\"Photos\\\"\"\n", "/data/My \"Photos\""},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b/\"\n", "/home/u/b"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},    // the home folder: turned off
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},  // relative: not valid
      {"XDG_PICTURES_DIR=\"$HOMEX/p\"\n", ""},  // another variable
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesFolderOfUserDirs(c.text, "/home/u"), c.folder) << c.text;
}

}  // namespace
}  // namespace tavrel
