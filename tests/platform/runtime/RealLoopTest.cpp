// The real application's loop: it waits instead of polling, wakes for calls posted from other
// threads, and runs a backend's events through the backend's own event source.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "support/Deadline.h"
#include "platform/runtime/EventSource.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Timer.h"
#include "support/ProcessTimes.h"

namespace tavrel {
namespace {

using test::ProcessCpuMs;

// A resource check, not a timing check: waiting costs (almost) no processor time.
TEST(RealLoop, WaitingForADistantTimerUsesNoProcessorTime) {
  RealApplication app;
  Timer distant(app);
  distant.SetInterval(1000);
  int distantTicks = 0;
  distant.OnTimer = [&](Timer&) { ++distantTicks; };
  // CPU time is measured around the whole run. The quitter waits 300 ms before calling Quit, so a
  // loop that polled would spend a large part of those 300 ms on the processor. A loop that blocks
  // stays well under the 50 ms limit.
  const double before = ProcessCpuMs();
  // Quit comes from a second thread, so Run can only return if a Quit from another thread wakes a
  // loop that is blocked waiting.
  std::thread quitter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    app.Quit();
  });
  {
    test::Deadline deadline("the Quit from another thread, which must wake the waiting loop");
    app.Run();
  }
  quitter.join();
  const double used = ProcessCpuMs() - before;
  // The property is stored in whole microseconds: a use of 0.8 ms is recorded as 800.
  RecordProperty("processor_us", static_cast<int>(used * 1000));
  EXPECT_LT(used, 50.0) << "the loop spent " << used << " ms of processor time waiting";
  // The interval is 1000 ms and the loop ends after about 300 ms, so the timer must never fire.
  EXPECT_EQ(distantTicks, 0);
}

TEST(RealLoop, WaitForWorkUsesNoProcessorTime) {
  RealApplication app;
  const double before = ProcessCpuMs();
  app.WaitForWork(300);
  const double used = ProcessCpuMs() - before;
  RecordProperty("processor_us", static_cast<int>(used * 1000));
  EXPECT_LT(used, 50.0) << "WaitForWork spent " << used << " ms of processor time";
}

TEST(RealLoop, TimersFireInTheLoop) {
  RealApplication app;
  Timer timer(app);
  timer.SetInterval(5);
  int ticks = 0;
  timer.OnTimer = [&](Timer& t) {
    // The timer is disabled in its third tick before Quit, so no further tick is pending and ticks
    // stays at 3.
    if (++ticks == 3) {
      t.SetEnabled(false);
      app.Quit();
    }
  };
  test::Deadline deadline("three timer ticks, the last of which ends the loop");
  app.Run();
  EXPECT_EQ(ticks, 3);
}

TEST(RealLoop, WaitForWorkReturnsForACallPostedFromAnotherThread) {
  RealApplication app;
  bool ran = false;
  std::thread poster([&] { app.Post([&] { ran = true; }); });
  test::Deadline deadline("the call posted from another thread, which must wake the loop");
  // The loop repeats until the call has run, because the post may land before or after WaitForWork
  // starts blocking, and both orders must end here.
  while (!ran) {
    app.WaitForWork(EventSource::kForever);  // would wait forever if the post were missed
    app.ProcessMessages();
  }
  poster.join();
  SUCCEED();
}

TEST(RealLoop, ProcessMessagesLeavesCallsPostedMeanwhileForTheNextRound) {
  RealApplication app;
  int runs = 0;
  // The call posts itself again each time it runs. ProcessMessages must run only the calls queued
  // when it started; otherwise this would never return. Each round therefore adds exactly one run:
  // 1, then 2.
  std::function<void()> again = [&] {
    ++runs;
    app.Post(again);
  };
  app.Post(again);
  app.ProcessMessages();
  EXPECT_EQ(runs, 1);
  app.ProcessMessages();
  EXPECT_EQ(runs, 2);
}

TEST(RealLoop, QuitBeforeRunReturnsAtOnce) {
  RealApplication app;
  app.Quit();
  // Run returns without blocking because the quit request is already recorded, which Terminated
  // then reports.
  app.Run();
  EXPECT_TRUE(app.Terminated());
}

// A backend's event source: records how the loop uses it.
class RecordingSource : public EventSource {
 public:
  // Each call hands out one of the pending events. With pendingEvents at 2, the first two calls
  // return true and every later call returns false.
  bool Pump() override {
    ++pumps;
    if (pendingEvents == 0) return false;
    --pendingEvents;
    ++dispatched;
    return true;
  }
  // The requested time is recorded as it arrives. A finite wait is then cut to 20 ms so the test
  // never blocks long, while kForever is passed through unchanged so only Wake can end it.
  void WaitFor(std::uint32_t ms) override {
    waits.push_back(ms);
    inner.WaitFor(ms == kForever ? kForever : std::min<std::uint32_t>(ms, 20));
  }
  // The wake is forwarded to inner so that a WaitFor blocked there returns.
  void Wake() override {
    ++wakes;
    inner.Wake();
  }
  int pumps = 0;
  int pendingEvents = 2;
  int dispatched = 0;
  // This counter is atomic because Wake is the one entry a posting thread may call.
  std::atomic<int> wakes{0};
  std::vector<std::uint32_t> waits;
  WakeOnlyEventSource inner;
};

TEST(RealLoop, BackendEventSourceIsPumpedWokenAndWaitedOnUntilTheNextTimer) {
  // The source is declared outside the inner block so it is still alive when app, which was given
  // its address, is destroyed there.
  RecordingSource source;
  {
    RealApplication app(&source);
    Timer timer(app);
    timer.SetInterval(500);
    app.Post([] {});
    // Posting wakes the backend's source once. Quit at the end of the block is the second wake.
    EXPECT_EQ(source.wakes, 1);
    app.ProcessMessages();
    EXPECT_EQ(source.pumps, 1);
    // The timer is armed with 500 ms, so a wait of kForever reaches the source shortened to the
    // time until that tick. The recorded wait must therefore lie in the range 1 to 500 ms.
    app.WaitForWork(EventSource::kForever);
    ASSERT_EQ(source.waits.size(), 1u);
    EXPECT_LE(source.waits[0], 500u);  // no longer than until the timer is due
    EXPECT_GT(source.waits[0], 0u);
    app.Quit();
    EXPECT_EQ(source.wakes, 2);
  }
}

}  // namespace
}  // namespace tavrel
