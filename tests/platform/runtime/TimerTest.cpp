// Timers of the main loop, on the virtual clock: order, restarts, interval 0, and timers that
// change themselves or each other inside their own tick.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <memory>
#include <string>
#include <vector>

#include "support/Deadline.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/Timer.h"

namespace tavrel {
namespace {

struct Tick {
  std::string timer;
  std::uint64_t at;
  bool operator==(const Tick&) const = default;
};

class TimerTest : public ::testing::Test {
 protected:
  std::unique_ptr<Timer> MakeTimer(const std::string& name, std::uint32_t interval) {
    auto timer = std::make_unique<Timer>(app);
    timer->SetInterval(interval);
    timer->OnTimer = [this, name](Timer&) { ticks.push_back({name, app.Elapsed()}); };
    return timer;
  }
  VirtualApplication app;
  std::vector<Tick> ticks;
};

TEST_F(TimerTest, FiresInOrderOfDueTimeAndOlderFirstOnTies) {
  auto a = MakeTimer("a", 300);
  auto b = MakeTimer("b", 200);
  auto c = MakeTimer("c", 300);
  app.Advance(600);
  std::vector<Tick> expected = {{"b", 200}, {"a", 300}, {"c", 300}, {"b", 400}, {"a", 600}, {"b", 600}, {"c", 600}};
  EXPECT_EQ(ticks, expected);
}

TEST_F(TimerTest, NewTimerIsEnabledWithOneSecond) {
  Timer timer(app);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  int fired = 0;
  timer.OnTimer = [&](Timer&) { ++fired; };
  app.Advance(999);
  EXPECT_EQ(fired, 0);
  app.Advance(1);
  EXPECT_EQ(fired, 1);
}

// How a change at virtual time 250 moves the next tick of a timer with interval 100 that was
// armed at 0 (ticks at 100 and 200 have already happened).
struct RestartCase {
  const char* change;
  void (*apply)(Timer&);
  std::uint64_t nextTick;  // 0: no further tick
};

const RestartCase kRestartCases[] = {
    {"nothing", [](Timer&) {}, 300},
    {"the same interval again", [](Timer& t) { t.SetInterval(100); }, 300},
    {"enabled again while enabled", [](Timer& t) { t.SetEnabled(true); }, 300},
    {"a new interval", [](Timer& t) { t.SetInterval(120); }, 370},
    {"disabled and enabled",
     [](Timer& t) {
       t.SetEnabled(false);
       t.SetEnabled(true);
     },
     350},
    {"disabled", [](Timer& t) { t.SetEnabled(false); }, 0},
    {"interval 0", [](Timer& t) { t.SetInterval(0); }, 0},
    {"interval 0, enabled again",
     [](Timer& t) {
       t.SetInterval(0);
       t.SetEnabled(false);
       t.SetEnabled(true);
     },
     0},
};

class TimerRestartTest : public TimerTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TimerRestartTest, ChangeMovesTheNextTick) {
  auto timer = MakeTimer("t", 100);
  app.Advance(250);
  ASSERT_EQ(ticks.size(), 2u);
  GetParam().apply(*timer);
  ticks.clear();
  app.Advance(1000);
  if (GetParam().nextTick == 0) {
    EXPECT_TRUE(ticks.empty()) << GetParam().change;
  } else {
    ASSERT_FALSE(ticks.empty()) << GetParam().change;
    EXPECT_EQ(ticks.front().at, GetParam().nextTick) << GetParam().change;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, TimerRestartTest, ::testing::ValuesIn(kRestartCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.change)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST_F(TimerTest, IntervalZeroNeverFires) {
  auto timer = MakeTimer("zero", 0);
  app.Advance(100000);
  EXPECT_TRUE(ticks.empty());
  EXPECT_TRUE(timer->Enabled());
}

// The slideshow's pattern: the first tick after 100 ms disables the timer and sets the long
// interval; the end of a transition enables it again, which starts the interval from then.
TEST_F(TimerTest, DisabledInItsOwnTickThenEnabledLater) {
  Timer slide(app);
  slide.SetInterval(100);
  std::unique_ptr<Timer> transitionEnd;
  std::vector<std::uint64_t> ticksAt;
  slide.OnTimer = [&](Timer& t) {
    ticksAt.push_back(app.Elapsed());
    t.SetEnabled(false);
    t.SetInterval(5000);
    // The "transition" ends 720 ms later and enables the timer again.
    transitionEnd = std::make_unique<Timer>(app);
    transitionEnd->SetInterval(720);
    transitionEnd->OnTimer = [&](Timer&) {
      slide.SetEnabled(true);
      transitionEnd.reset();  // a timer may destroy itself inside its tick
    };
  };
  app.Advance(100 + 720 + 5000 + 720 + 5000);
  EXPECT_EQ(ticksAt, (std::vector<std::uint64_t>{100, 5820, 11540}));
}

TEST_F(TimerTest, TickMayDestroyAnotherTimerDueAtTheSameTime) {
  auto first = MakeTimer("first", 100);
  auto second = MakeTimer("second", 100);
  first->OnTimer = [&](Timer&) {
    ticks.push_back({"first", app.Elapsed()});
    second.reset();
  };
  app.Advance(300);
  EXPECT_EQ(ticks, (std::vector<Tick>{{"first", 100}, {"first", 200}, {"first", 300}}));
}

TEST_F(TimerTest, LateTimerFiresOnceAndCountsOnFromNow) {
  auto timer = MakeTimer("t", 100);
  app.Sleep(350);  // the main thread is blocked: nothing fires meanwhile
  EXPECT_TRUE(ticks.empty());
  app.ProcessMessages();
  EXPECT_EQ(ticks, (std::vector<Tick>{{"t", 350}}));
  app.Advance(100);
  EXPECT_EQ(ticks.back(), (Tick{"t", 450}));
}

TEST_F(TimerTest, FailingHandlerGoesToOnExceptionAndTheLoopGoesOn) {
  auto timer = MakeTimer("t", 100);
  int failures = 0;
  app.OnException = [&](std::exception_ptr) { ++failures; };
  timer->OnTimer = [&](Timer&) { throw std::runtime_error("tick failed"); };
  app.Advance(300);
  EXPECT_EQ(failures, 3);
}

TEST_F(TimerTest, RunForStopsAtQuit) {
  auto timer = MakeTimer("t", 100);
  timer->OnTimer = [&](Timer&) {
    ticks.push_back({"t", app.Elapsed()});
    if (ticks.size() == 3) app.Quit();
  };
  app.RunFor(10000);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_EQ(app.Elapsed(), 300u);
}

TEST_F(TimerTest, RunJumpsFromEventToEventUntilQuit) {
  auto timer = MakeTimer("t", 1000);
  timer->OnTimer = [&](Timer&) {
    ticks.push_back({"t", app.Elapsed()});
    if (app.Elapsed() >= 60000) app.Quit();
  };
  test::Deadline deadline("sixty ticks of virtual time, the last of which ends the loop");
  app.Run();
  EXPECT_EQ(ticks.size(), 60u);
  EXPECT_EQ(app.Elapsed(), 60000u);
}

}  // namespace
}  // namespace tavrel
