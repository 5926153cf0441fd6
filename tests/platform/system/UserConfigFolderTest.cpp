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

}  // namespace
}  // namespace tavrel
