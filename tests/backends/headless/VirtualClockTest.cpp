// The virtual clock's rules for sleeping: the main thread's sleep moves time without
// dispatching while pacing threads go on; other threads wake when the clock passes them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/Deadline.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"
#include "platform/system/Random.h"

namespace tavrel {
namespace {

class SleepyThread : public Thread {
 public:
  SleepyThread(VirtualApplication& app, std::vector<std::uint64_t>& wakes) : Thread(app), app_(app), wakes_(wakes) {}
  ~SleepyThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override {
    for (int i = 0; i < 4; ++i) {
      Sleep(25);
      wakes_.push_back(app_.Elapsed());
    }
  }

 private:
  VirtualApplication& app_;
  std::vector<std::uint64_t>& wakes_;
};

TEST(VirtualClock, MainThreadSleepMovesTimeWhilePacingThreadsGoOn) {
  VirtualApplication app;
  Timer timer(app);
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&](Timer&) { ++ticks; };
  std::vector<std::uint64_t> wakes;
  SleepyThread thread(app, wakes);
  thread.Start();
  app.Sleep(80);
  EXPECT_EQ(app.Elapsed(), 80u);
  EXPECT_EQ(ticks, 0);  // nothing is dispatched during the sleep
  EXPECT_EQ(wakes, (std::vector<std::uint64_t>{25, 50, 75}));
  app.Advance(20);
  EXPECT_EQ(wakes.back(), 100u);
  test::Deadline deadline("the sleeping thread's end");
  thread.WaitFor();
}

TEST(VirtualClock, OtherThreadsSleepUntilTheClockPassesThem) {
  VirtualApplication app;
  std::atomic<bool> awake{false};
  std::thread sleeper([&] {
    app.Sleep(500);
    awake = true;
  });
  test::Deadline deadline("the other thread's sleep on the virtual clock, then its wake-up at 500 ms");
  while (app.SleepingThreads() == 0) std::this_thread::yield();
  app.Advance(499);
  EXPECT_EQ(app.Elapsed(), 499u);
  EXPECT_FALSE(awake);
  app.Advance(1);
  sleeper.join();  // returns only because the clock reached the wake-up
  EXPECT_TRUE(awake);
}

TEST(VirtualClock, WaitForWorkStopsAtTheNextTimerOrTheTimeout) {
  VirtualApplication app(1000);
  Timer timer(app);
  timer.SetInterval(40);
  app.WaitForWork(100);
  EXPECT_EQ(app.Elapsed(), 40u);  // the timer is due: work is pending
  int ticks = 0;
  timer.OnTimer = [&](Timer&) { ++ticks; };
  app.ProcessMessages();
  EXPECT_EQ(ticks, 1);
  timer.SetEnabled(false);
  app.WaitForWork(100);
  EXPECT_EQ(app.Elapsed(), 140u);
  EXPECT_EQ(app.TickCount(), 1140u);
}

// The generator's seed follows the virtual clock, not the time of day: two runs of the same
// virtual time draw the same numbers, whenever (in real time) they run.
TEST(VirtualClock, RandomizeSeedsFromTheVirtualTickCount) {
  std::vector<std::uint32_t> runs[2];
  for (auto& draws : runs) {
    VirtualApplication app(1000);
    Randomize();
    EXPECT_EQ(RandomSeed(), 1000u);
    draws.push_back(Random(127));
    app.Advance(109);
    Randomize();
    EXPECT_EQ(RandomSeed(), 1109u);
    draws.push_back(Random(127));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace tavrel
