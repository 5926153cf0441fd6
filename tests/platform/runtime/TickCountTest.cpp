// The tick count wraps at 2^32; differences in unsigned 32-bit arithmetic stay right across the
// wrap, and timers keep their rhythm through it.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Timer.h"

namespace tavrel {
namespace {

struct WrapCase {
  std::uint32_t start;
  std::uint32_t advance;
};

const WrapCase kWrapCases[] = {
    {0, 30},
    {0xFFFFFFF0u, 16},  // lands exactly on 0
    {0xFFFFFFF0u, 30},
    {0xFFFFFFFFu, 1},
    {0x7FFFFFFFu, 2},  // the sign bit of a signed reading flips
    {0xFFFFFF00u, 100000},
};

class TickWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TickWrapTest, UnsignedDifferenceIsTheTimePassed) {
  VirtualApplication app(GetParam().start);
  const std::uint32_t t0 = app.TickCount();
  EXPECT_EQ(t0, GetParam().start);
  app.Advance(GetParam().advance);
  const std::uint32_t elapsed = app.TickCount() - t0;
  EXPECT_EQ(elapsed, GetParam().advance);
}

INSTANTIATE_TEST_SUITE_P(Starts, TickWrapTest, ::testing::ValuesIn(kWrapCases));

TEST(TickCount, TimerKeepsItsRhythmAcrossTheWrap) {
  VirtualApplication app(0xFFFFFF00u);
  Timer timer(app);
  timer.SetInterval(100);
  std::vector<std::uint32_t> ticks;
  timer.OnTimer = [&](Timer&) { ticks.push_back(app.TickCount()); };
  app.Advance(500);
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{0xFFFFFF64u, 0xFFFFFFC8u, 0x2Cu, 0x90u, 0xF4u}));
}

TEST(TickCount, RealClockMovesForward) {
  RealApplication app;
  const std::uint32_t t0 = app.TickCount();
  app.Sleep(5);
  EXPECT_GE(static_cast<std::uint32_t>(app.TickCount() - t0), 5u);
}

}  // namespace
}  // namespace tavrel
