#include "platform/system/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <csignal>
#include <fstream>
#include <functional>
#ifndef _WIN32
#include <climits>
#include <cstdlib>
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
  // The parent's copy of the writing end goes, so a child that dies before it writes ends the read.
  close(ready[1]);
  char outcome = 0;
  ASSERT_EQ(read(ready[0], &outcome, 1), 1) << "the child died before it held the lock";
  ASSERT_EQ(outcome, 'y');
  SingleInstanceLock next("pellumarscreensaverimage", folder.Path());
  EXPECT_EQ(next.Acquire(), Outcome::HeldElsewhere);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(next.Acquire(), Outcome::Acquired);
  close(ready[0]);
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

// Where the lock may live: a folder of this user's own that no one else can write, reached
// through links only this user (or the system) made. The folder named "tavrel" that holds it
// must itself be a folder, no link. Each case makes the cache folder (XDG_CACHE_HOME) and
// answers its path.
TEST(SingleInstanceLock, OnlyAPrivateFolderOfThisUsersOwnHoldsTheLock) {
  const bool root = geteuid() == 0;  // only the superuser can give a folder or a link away
  const auto folderWithMode = [](mode_t mode) {
    return [mode](const test::TestFolder& t) {
      const std::string cache = t.MakeFolder("cache");
      EXPECT_EQ(chmod(cache.c_str(), mode), 0);
      return cache;
    };
  };
  const auto lockFolder = [](const std::function<void(const std::string&)>& make) {
    return [make](const test::TestFolder& t) {
      const std::string cache = t.MakeFolder("cache");
      EXPECT_EQ(chmod(cache.c_str(), 0700), 0);
      make(cache + "/tavrel");
      return cache;
    };
  };
  // The cache kept elsewhere (on another disk): ~/.cache a link to a folder of `mode`.
  const auto linkedCache = [](mode_t mode, bool someoneElsesLink) {
    return [mode, someoneElsesLink](const test::TestFolder& t) {
      const std::string real = t.MakeFolder("disk/cache");
      EXPECT_EQ(chmod(real.c_str(), mode), 0);
      const std::string link = t / "home/.cache";
      t.MakeFolder("home");
      EXPECT_EQ(symlink(real.c_str(), link.c_str()), 0);
      if (someoneElsesLink) {
        EXPECT_EQ(lchown(link.c_str(), 65534, 65534), 0);
      }
      return link;
    };
  };
  struct Case {
    const char* what;
    std::function<std::string(const test::TestFolder&)> make;
    const char* problem;  // nullptr: the lock lives there
    bool needsRoot = false;
  } cases[] = {
      {"0700", folderWithMode(0700), nullptr},
      {"0750", folderWithMode(0750), nullptr},
      {"0770", folderWithMode(0770), "can be written by others (mode 0770)"},
      {"0730", folderWithMode(0730), "can be written by others (mode 0730)"},
      {"0702", folderWithMode(0702), "can be written by others (mode 0702)"},
      {"0777", folderWithMode(0777), "can be written by others (mode 0777)"},
      {"01777, like /tmp", folderWithMode(01777), "can be written by others (mode 1777)"},
      {"0770 of another group",
       [](const test::TestFolder& t) {
         const std::string cache = t.MakeFolder("cache");
         EXPECT_EQ(chown(cache.c_str(), geteuid(), 65534), 0);
         EXPECT_EQ(chmod(cache.c_str(), 0770), 0);
         return cache;
       },
       "can be written by others (mode 0770)", true},
      {"another owner's 0700 folder",
       [](const test::TestFolder& t) {
         const std::string cache = t.MakeFolder("cache");
         EXPECT_EQ(chown(cache.c_str(), 65534, 65534), 0);
         EXPECT_EQ(chmod(cache.c_str(), 0700), 0);
         return cache;
       },
       "belongs to user 65534", true},
      {"the lock folder is a link to a private folder", lockFolder([](const std::string& path) {
         const std::string elsewhere = path + "-elsewhere";
         EXPECT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
         EXPECT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
       }),
       "is a symbolic link"},
      {"the lock folder is 0770", lockFolder([](const std::string& path) {
         EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
         EXPECT_EQ(chmod(path.c_str(), 0770), 0);  // past the umask
       }),
       "can be written by others (mode 0770)"},
      {"the lock folder is a file", lockFolder([](const std::string& path) { std::ofstream(path) << "x"; }),
       "is not a folder"},
      {"the lock folder is another owner's", lockFolder([](const std::string& path) {
         EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
         EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
       }),
       "belongs to user 65534", true},
      {"the cache is this user's link to a private folder", linkedCache(0700, false), nullptr},
      {"the cache is this user's link to a folder others can write", linkedCache(0777, false),
       "can be written by others (mode 0777)"},
      {"the cache is someone else's link to a private folder", linkedCache(0700, true), "belongs to user 65534", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;
    test::TestFolder t;
    const std::string cache = c.make(t);
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    test::ScopedEnv cacheVariable("XDG_CACHE_HOME", cache);
    std::string why;
    const std::string folder = SingleInstanceLock::UsualFolder(&why);
    SingleInstanceLock lock("name");
    SingleInstanceLock second("name");
    if (c.problem == nullptr) {
      EXPECT_EQ(why, "");
      char real[PATH_MAX];
      ASSERT_NE(realpath(cache.c_str(), real), nullptr);
      EXPECT_EQ(folder, std::string(real) + "/tavrel");
      EXPECT_EQ(lock.Acquire(), Outcome::Acquired);
      EXPECT_EQ(second.Acquire(), Outcome::HeldElsewhere);
    } else {
      EXPECT_EQ(folder, "");
      EXPECT_NE(why.find(c.problem), std::string::npos) << why;
      EXPECT_EQ(lock.Acquire(), Outcome::Unavailable);
      EXPECT_NE(lock.Problem().find(why), std::string::npos) << lock.Problem();
    }
  }
}

// A linked cache with no runtime folder, as ~/.cache on another disk: the lock holds.
TEST(SingleInstanceLock, HoldsWithTheUsersLinkedCacheFolder) {
  test::TestFolder t;
  const std::string real = t.MakeFolder("disk/cache");
  ASSERT_EQ(chmod(real.c_str(), 0700), 0);
  t.MakeFolder("home");
  ASSERT_EQ(symlink(real.c_str(), (t / "home/.cache").c_str()), 0);
  test::ScopedEnv home("HOME", t / "home");
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  test::ScopedEnv cache("XDG_CACHE_HOME", "");
  SingleInstanceLock first("name");
  SingleInstanceLock second("name");
  EXPECT_EQ(first.Acquire(), Outcome::Acquired) << first.Problem();
  EXPECT_EQ(second.Acquire(), Outcome::HeldElsewhere);
}

#endif

}  // namespace
}  // namespace tavrel
