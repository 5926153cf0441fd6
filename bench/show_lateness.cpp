// How late each transition of a show starts after its interval, on the real clock.
//
//   tavrel_bench_show_lateness PROGRAM WIDTHxHEIGHT TRANSITIONS [--at-tick]
//
// Runs the slideshow driver of the saver PROGRAM (it reads PROGRAM.002 beside it, as the saver
// does) on a headless stage of WIDTHxHEIGHT with the real clock and the real threads, and prints,
// for every transition after the first, the milliseconds between the end of its interval (the
// previous transition's end plus ImageInterval) and its first frame, and the part of that after
// the slide timer's tick (taking the picture over, the first frame); last a summary with the
// average, the worst and the median. With --at-tick the pictures are prepared when their tick
// comes instead of while the previous one is on screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/HeadlessWindow.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Timer.h"
#include "platform/system/MemoryReuse.h"
#include "settings/SaverSetting.h"
#include "show/RunTavrelscreen.h"
#include "startup/Startup.h"

int main(int argc, char** argv) {
  using namespace tavrel;
  using Clock = std::chrono::steady_clock;
  int width = 0, height = 0;
  if (argc < 4 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: %s PROGRAM WIDTHxHEIGHT TRANSITIONS [--at-tick]\n", argv[0]);
    return 2;
  }
  const int transitions = std::atoi(argv[3]);
  // The saver's own memory policy (src/main.cpp): freed 4K bitmaps stay in the heap for the next
  // picture instead of being given back and faulted in again.
  KeepFreedMemoryForReuse();
  const bool atTick = argc > 4 && std::strcmp(argv[4], "--at-tick") == 0;
  LoadSaverDataFor(argv[1]);
  const double interval = Settings().ImageInterval * 1000.0;

  RealApplication app;
  HeadlessWindow window(width, height);
  TRunTavrelscreen show(window, app, false);
  show.SetPrepareAhead(!atTick);
  const auto ms = [start = Clock::now()] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::vector<double> lateness, fromTick;
  double lastEnd = -1, tickAt = -1;
  // The tick itself: what follows it (taking the prepared picture, the transition's first frame)
  // is the part of the lateness the show's own work adds to the timer's.
  show.SlideTimer().OnTimer = [&, tick = show.SlideTimer().OnTimer](Timer& timer) {
    tickAt = ms();
    tick(timer);
  };
  const std::uint8_t firstStep = show.Stage().Step();
  show.Stage().OnProgress = [&](TTavrelscreen& stage) {
    if (stage.Progress() == firstStep && lastEnd >= 0) {
      lateness.push_back(ms() - lastEnd - interval);
      fromTick.push_back(ms() - tickAt);
    }
    if (stage.Progress() == 100) {
      lastEnd = ms();
      if (static_cast<int>(lateness.size()) >= transitions - 1) app.Quit();
    }
  };
  app.Run();
  show.Stage().Stop();
  show.SlideTimer().SetEnabled(false);

  double worst = 0, sum = 0;
  for (std::size_t i = 0; i < lateness.size(); ++i) {
    std::printf("transition %zu: %.1f ms late, %.1f ms after its tick\n", i + 2, lateness[i], fromTick[i]);
    worst = std::max(worst, lateness[i]);
    sum += lateness[i];
  }
  if (!lateness.empty()) {
    // On a loaded machine a few transitions wait for a core (or for a preparation that got none);
    // the median tells the usual case, and its part after the tick the show's own work.
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("late by %.1f ms on average, %.1f ms at worst, median %.1f ms of which %.1f ms after the tick (%s)\n",
                sum / double(lateness.size()), worst, median(lateness), median(fromTick),
                atTick ? "prepared at the tick" : "prepared ahead");
  }
  return 0;
}
