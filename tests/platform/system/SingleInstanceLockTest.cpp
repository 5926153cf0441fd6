#include "platform/system/SingleInstanceLock.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestFolder.h"

namespace tavrel {
namespace {

using Outcome = SingleInstanceLock::Outcome;

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  test::TestFolder folder;
  SingleInstanceLock first("pellumarscreensaverimage", folder.Path());
  SingleInstanceLock second("pellumarscreensaverimage", folder.Path());
  EXPECT_NE(first.FilePath().find(std::to_string(getuid())), std::string::npos);
  EXPECT_EQ(first.Acquire(), Outcome::Acquired);
  EXPECT_EQ(first.Acquire(), Outcome::Acquired);  // holding it already
  EXPECT_EQ(second.Acquire(), Outcome::HeldElsewhere);
  first.Release();
  EXPECT_EQ(second.Acquire(), Outcome::Acquired);
}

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
  EXPECT_EQ(test::ReadWholeFile(target), "keep");
}

}  // namespace
}  // namespace tavrel
