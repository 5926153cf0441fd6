#include "platform/system/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <csignal>
#include <fstream>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/TestFolder.h"

namespace tavrel {
namespace {

using Outcome = SingleInstanceLock::Outcome;

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  test::TestFolder folder;
  SingleInstanceLock first("pellumarscreensaverimage", folder.Path());
  SingleInstanceLock second("pellumarscreensaverimage", folder.Path());
#ifndef _WIN32
  EXPECT_NE(first.FilePath().find(std::to_string(getuid())), std::string::npos);
#endif
  EXPECT_EQ(first.Acquire(), Outcome::Acquired);
  EXPECT_EQ(first.Acquire(), Outcome::Acquired);  // holding it already
  EXPECT_EQ(second.Acquire(), Outcome::HeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire(), Outcome::Acquired);
}

#ifndef _WIN32
// The cases below are about the lock file that POSIX systems use: on Windows the lock is a named
// mutex, which the system drops with the last handle however the process ends.
TEST(SingleInstanceLock, ProcessThatDiesWithoutLettingGoNeverBlocksTheNext) {
  test::TestFolder folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstanceLock held("pellumarscreensaverimage", folder.Path());
    const char outcome = held.Acquire() == Outcome::Acquired ? 'y' : 'n';
    (void)!write(ready[1], &outcome, 1);
    pause();  // killed by the parent: a crash, as far as the lock can tell
    _exit(0);
  }
  char outcome = 0;
  ASSERT_EQ(read(ready[0], &outcome, 1), 1);
  ASSERT_EQ(outcome, 'y');
  SingleInstanceLock next("pellumarscreensaverimage", folder.Path());
  EXPECT_EQ(next.Acquire(), Outcome::HeldElsewhere);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(next.Acquire(), Outcome::Acquired);
  close(ready[0]);
  close(ready[1]);
}

TEST(SingleInstanceLock, FolderThatCannotHoldTheLockLetsTheProgramGoOn) {
  test::TestFolder folder;
  SingleInstanceLock lock("pellumarscreensaverimage", folder / "missing");
  EXPECT_EQ(lock.Acquire(), Outcome::Unavailable);
}

TEST(SingleInstanceLock, PlantedLinkIsRefused) {
  test::TestFolder folder;
  SingleInstanceLock probe("name", folder.Path());
  const std::string target = folder.Write("victim", "keep");
  ASSERT_EQ(symlink(target.c_str(), probe.FilePath().c_str()), 0);
  EXPECT_EQ(probe.Acquire(), Outcome::Unavailable);
  EXPECT_NE(probe.Problem().find("symbolic link"), std::string::npos) << probe.Problem();
  EXPECT_EQ(test::ReadWholeFile(target), "keep");
}

TEST(SingleInstanceLock, ALockFileThatIsNotThisUsersOwnRegularFileIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* problem;
  } cases[] = {
      {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }, "folder"},
      {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
      {"someone else's file",
       [](const std::string& path) {
         std::ofstream(path) << "theirs";
         ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);  // nobody
       },
       "belongs to user 65534"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (geteuid() != 0 && std::string(c.what) == "someone else's file") {
      continue;  // only the superuser can give a file away
    }
    test::TestFolder folder;
    SingleInstanceLock lock("name", folder.Path());
    c.make(lock.FilePath());
    EXPECT_EQ(lock.Acquire(), Outcome::Unavailable);
    EXPECT_NE(lock.Problem().find(c.problem), std::string::npos) << lock.Problem();
    EXPECT_NE(lock.Problem().find(lock.FilePath()), std::string::npos) << lock.Problem();
  }
}

TEST(SingleInstanceLock, LivesInAFolderOnlyThisUserCanWrite) {
  test::TestFolder home;
  const std::string runtime = home.MakeFolder("runtime");
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  const std::string shared = home.MakeFolder("shared");
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);                                  // like /tmp
  const std::string homePath = home.Path().substr(0, home.Path().size() - 1);  // without the final "/"
  test::ScopedEnv homeVariable("HOME", homePath);
  {
    test::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(SingleInstanceLock::UsualFolder(), runtime);
  }
  {
    // A runtime folder others can write is passed over for a private folder in the cache.
    test::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", shared);
    test::ScopedEnv cacheVariable("XDG_CACHE_HOME", home / "cache");
    const std::string folder = SingleInstanceLock::UsualFolder();
    EXPECT_EQ(folder, home / "cache/tavrel");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    SingleInstanceLock lock("name");
    EXPECT_EQ(lock.FilePath().rfind(folder + "/", 0), 0u) << lock.FilePath();
    EXPECT_EQ(lock.Acquire(), Outcome::Acquired);
  }
  {
    test::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", "");
    test::ScopedEnv cacheVariable("XDG_CACHE_HOME", "");
    EXPECT_EQ(SingleInstanceLock::UsualFolder(), home / ".cache/tavrel");
  }
  {
    // No private place at all: no lock file, and the program goes on without the lock.
    test::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", shared);
    test::ScopedEnv cacheVariable("XDG_CACHE_HOME", shared);
    EXPECT_EQ(SingleInstanceLock::UsualFolder(), "");
    SingleInstanceLock lock("name");
    EXPECT_EQ(lock.Acquire(), Outcome::Unavailable);
    EXPECT_FALSE(lock.Problem().empty());
  }
}

#endif

}  // namespace
}  // namespace tavrel
