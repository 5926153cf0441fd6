// A pacing thread on the virtual clock: it steps the way a transition does (hand the step to
// the main thread, then sleep the rest of the delay), and ends at exactly the expected time.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <atomic>
#include <vector>

#include "support/Deadline.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"

namespace tavrel {
namespace {

// What the main thread sees of a transition.
struct Transition {
  int progress = 0;
  int step = 4;
  std::uint32_t delay = 30;
  std::uint32_t composeMs = 0;  // how long composing a frame takes on the main thread
  std::vector<std::uint64_t> stepsAt;
  std::uint64_t endedAt = 0;
};

class PacingThread : public Thread {
 public:
  PacingThread(VirtualApplication& app, Transition& t) : Thread(app), app_(app), t_(t) {}
  ~PacingThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override {
    while (!Terminated()) {
      const std::uint32_t t0 = App().TickCount();
      Synchronize([this] {
        t_.progress = std::min(100, t_.progress + t_.step);
        t_.stepsAt.push_back(app_.Elapsed());
        if (t_.composeMs) app_.Sleep(t_.composeMs);
      });
      const std::uint32_t elapsed = App().TickCount() - t0;
      if (t_.progress >= 100)
        Terminate();
      else if (elapsed < t_.delay)
        Sleep(t_.delay - elapsed);
    }
  }

 private:
  VirtualApplication& app_;
  Transition& t_;
};

struct PacingCase {
  const char* name;
  std::uint32_t startTick;
  int step;
  std::uint32_t delay;
  std::uint32_t composeMs;
  std::size_t steps;
  std::uint64_t lastStepAt;
};

const PacingCase kPacingCases[] = {
    {"25 steps of 30 ms", 0, 4, 30, 0, 25, 24 * 30},
    {"across the wrap of the tick count", 0xFFFFFF00u, 4, 30, 0, 25, 24 * 30},
    {"17 steps of 20 ms", 0, 6, 20, 0, 17, 16 * 20},
    {"composing slower than the delay", 0, 4, 30, 45, 25, 24 * 45},
    {"one step", 0, 100, 30, 0, 1, 0},
};

class VirtualPacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(VirtualPacingTest, StepsAtTheDelayAndEndsOnTime) {
  const PacingCase& c = GetParam();
  VirtualApplication app(c.startTick);
  Transition t;
  t.step = c.step;
  t.delay = c.delay;
  t.composeMs = c.composeMs;
  PacingThread thread(app, t);
  thread.OnTerminate = [&](Thread&) { t.endedAt = app.Elapsed(); };
  thread.Start();
  app.Advance(10000);
  ASSERT_EQ(t.stepsAt.size(), c.steps) << c.name;
  EXPECT_EQ(t.progress, 100);
  const std::uint32_t period = std::max(c.delay, c.composeMs);
  for (std::size_t i = 0; i < t.stepsAt.size(); ++i) EXPECT_EQ(t.stepsAt[i], i * period) << c.name << ", step " << i;
  EXPECT_EQ(t.stepsAt.back(), c.lastStepAt);
  EXPECT_EQ(t.endedAt, c.lastStepAt + c.composeMs);
}

INSTANTIATE_TEST_SUITE_P(Speeds, VirtualPacingTest, ::testing::ValuesIn(kPacingCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(VirtualPacing, TimersAndStepsInterleaveByTime) {
  VirtualApplication app;
  Transition t;
  PacingThread thread(app, t);
  Timer timer(app);
  timer.SetInterval(100);
  std::vector<int> progressAtTick;
  timer.OnTimer = [&](Timer&) { progressAtTick.push_back(t.progress); };
  thread.Start();
  app.Advance(400);
  // Steps at 0, 30, 60, 90 precede the tick at 100; at 300 the step and the tick coincide and
  // the woken thread hands its step over first.
  EXPECT_EQ(progressAtTick, (std::vector<int>{16, 28, 44, 56}));
}

TEST(VirtualPacing, StopWhileTheThreadSleepsEndsWithoutFurtherSteps) {
  VirtualApplication app;
  Transition t;
  PacingThread thread(app, t);
  bool ended = false;
  thread.OnTerminate = [&](Thread&) { ended = true; };
  thread.Start();
  app.Advance(100);  // steps at 0, 30, 60, 90; now asleep until 120
  ASSERT_EQ(t.stepsAt.size(), 4u);
  thread.Terminate();
  test::Deadline deadline("the pacing thread's end after Terminate, its sleep run out in virtual time");
  thread.WaitFor();  // lets the sleep run out in virtual time
  EXPECT_TRUE(ended);
  EXPECT_EQ(t.stepsAt.size(), 4u);
  EXPECT_EQ(app.Elapsed(), 120u);
}

// The pacing loop on the main thread: step, then process messages and wait until the delay is
// over. In virtual time the wait moves the clock.
TEST(VirtualPacing, LocalLoopWithWaitForWorkEndsOnTime) {
  VirtualApplication app;
  int progress = 0;
  std::vector<std::uint64_t> stepsAt;
  Timer other(app);
  other.SetInterval(50);
  int otherTicks = 0;
  other.OnTimer = [&](Timer&) { ++otherTicks; };
  while (progress < 100) {
    const std::uint32_t t0 = app.TickCount();
    progress = std::min(100, progress + 4);
    stepsAt.push_back(app.Elapsed());
    if (progress >= 100) break;
    do {
      app.ProcessMessages();
      const std::uint32_t passed = app.TickCount() - t0;
      if (passed > 30) break;
      app.WaitForWork(30 - passed + 1);
    } while (static_cast<std::uint32_t>(app.TickCount() - t0) <= 30);
  }
  ASSERT_EQ(stepsAt.size(), 25u);
  EXPECT_EQ(stepsAt.back(), 24u * 31u);  // "more than Delay" means 31 ms per step
  EXPECT_EQ(otherTicks, static_cast<int>(24 * 31 / 50));
}

}  // namespace
}  // namespace tavrel
