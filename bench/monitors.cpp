// The show on two 3840x2160 monitors beside two single-monitor shows, measured in one run.
//
//   tavrel_bench_monitors [--benchmark_filter=...]   [TAVREL_BENCH_TRANSITIONS=N, default 4]
//
// Each case runs whole shows, each in a process of its own (forked), with the real clock and the
// real threads, on headless 3840x2160 stages, until every monitor has shown N transitions of
// three 4000x3000 JPEGs (shrunk to 2880x2160, list order, speed 3: 25 steps of 30 ms, 2 s
// between pictures):
//   OneMonitor       one show on one monitor: the single-monitor budget;
//   TwoSingleShows   two single-monitor shows at once, two processes, as two savers would run;
//   TwoMonitors/0    one show on two monitors, each its own pictures: the monitors take turns;
//   TwoMonitors/1    one show on two monitors, the same picture on both at once (no turns).
// Counters: cpu_s, the processor time of the show's processes (user + system, every thread;
// system_s the system's part);
// peak_MiB, the peak resident memory (of each process, added up for TwoSingleShows); for each
// transition, start_after_tick_ms from its slide timer's tick to its first step, worst and median
// (the goal: within one Delay, 30 ms, on a quiet machine), and late_ms from the end of its interval
// (as its monitor armed it: ImageInterval seconds, moved by up to a quarter to keep its turn) to
// its first step. At the end a summary sets the two-monitor show beside the two single shows.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/headless/HeadlessWindow.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Timer.h"
#include "platform/system/MemoryReuse.h"
#include "settings/SaverSetting.h"
#include "show/MonitorPlan.h"
#include "show/RunTavrelscreen.h"
#include "startup/Startup.h"
#include "SyntheticPhoto.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStageWidth = 3840, kStageHeight = 2160;
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;

int TransitionsPerMonitor() {
  const char* text = std::getenv("TAVREL_BENCH_TRANSITIONS");
  const int n = text ? std::atoi(text) : 4;
  return std::max(n, 2);
}

// A saver named "saver" in a folder of its own: its settings file and three pictures.
struct Saver {
  fs::path folder = fs::temp_directory_path() / ("tavrel-bench-monitors-" + std::to_string(::getpid()));
  Saver() {
    fs::create_directories(folder);
    std::string list;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "photo" + std::to_string(i) + ".jpg";
      WriteSyntheticPhoto((folder / name).string(), kPhotoWidth, kPhotoHeight, i);
      list += (folder / name).string() + "=1\r\n";
    }
    std::ofstream((folder / "saver.002").string(), std::ios::binary)
        << "[Set]\r\nImageInterval=2\r\nEffectSpeed2=3\r\nRandomImage=0\r\nPlayMusic=0\r\n[Caption]\r\nForceHide=1\r\n"
           "[Pictures]\r\n"
        << list;
  }
  ~Saver() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string Program() const { return (folder / "saver").string(); }
};

const Saver& TheSaver() {
  static const Saver saver;
  return saver;
}

// What one show's process measured of its transitions, after the first of each monitor.
struct Timings {
  std::vector<double> afterTick, late;
};

// Runs one show on `monitors` stages in this process until each has shown `transitions`
// transitions; returns the timings of every transition after each monitor's first.
Timings RunShow(int monitors, tavrel::MonitorChoice choice, int transitions) {
  using namespace tavrel;
  KeepFreedMemoryForReuse();  // the saver's own memory policy (src/main.cpp)
  LoadSaverDataFor(TheSaver().Program());
  RealApplication app;
  const auto now = [start = Clock::now()] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  struct Monitor {
    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<TRunTavrelscreen> show;
    double tickAt = -1, lastEnd = -1, armed = 0;
    int done = 0;
  };
  std::vector<Monitor> screens(static_cast<std::size_t>(monitors));
  auto shared = std::make_shared<PicturesOnShow>(choice);
  Timings timings;
  int finished = 0;
  for (int k = 0; k < monitors; ++k) {
    Monitor& m = screens[static_cast<std::size_t>(k)];
    m.window = std::make_unique<HeadlessWindow>(kStageWidth, kStageHeight);
    m.show = std::make_unique<TRunTavrelscreen>(*m.window, app, false);
    if (monitors > 1) {
      m.show->SetMonitorStart(StartOfMonitor(static_cast<std::size_t>(k), static_cast<std::size_t>(monitors),
                                             m.show->ShowPeriodMs(), choice));
      m.show->SetPicturesOnShow(shared, static_cast<std::size_t>(k));
    }
    m.show->SlideTimer().OnTimer = [&m, &now, tick = m.show->SlideTimer().OnTimer](Timer& timer) {
      m.tickAt = now();
      m.armed = timer.Interval();  // the interval the transition's end armed, turn kept included
      tick(timer);
    };
    const std::uint16_t firstStep = m.show->Stage().Step();
    m.show->Stage().OnProgress = [&, firstStep](TTavrelscreen& stage) {
      if (stage.Progress() == firstStep && m.lastEnd >= 0) {
        timings.afterTick.push_back(now() - m.tickAt);
        timings.late.push_back(now() - m.lastEnd - m.armed);
      }
      if (stage.Progress() == 100) {
        m.lastEnd = now();
        m.window->ClearRecords();
        if (++m.done == transitions && ++finished == monitors) app.Quit();
      }
    };
  }
  app.Run();
  for (Monitor& m : screens) {
    m.show->Stage().Stop();
    m.show->SlideTimer().SetEnabled(false);
  }
  return timings;
}

// One process's measure: its processor time, peak memory, wall time and timings.
struct Measure {
  double cpuSeconds = 0, systemSeconds = 0, peakMiB = 0, wallSeconds = 0;
  Timings timings;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Forks `processes` processes at once, each running one show; waits for all of them.
std::vector<Measure> RunInProcesses(int processes, int monitors, tavrel::MonitorChoice choice, int transitions) {
  TheSaver();  // made before the fork, once
  std::vector<Measure> measures(static_cast<std::size_t>(processes));
  std::vector<pid_t> children;
  std::vector<int> pipes;
  const auto started = Clock::now();
  for (int p = 0; p < processes; ++p) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
      close(ends[0]);
      const Timings t = RunShow(monitors, choice, transitions);
      std::string text;
      for (std::size_t i = 0; i < t.afterTick.size(); ++i) {
        text += std::to_string(t.afterTick[i]) + " " + std::to_string(t.late[i]) + "\n";
      }
      const ssize_t wrote = write(ends[1], text.data(), text.size());
      _exit(wrote == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(ends[1]);
    children.push_back(child);
    pipes.push_back(ends[0]);
  }
  for (int p = 0; p < processes; ++p) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipes[static_cast<std::size_t>(p)], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipes[static_cast<std::size_t>(p)]);
    int status = 0;
    rusage usage{};
    if (wait4(children[static_cast<std::size_t>(p)], &status, 0, &usage) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      throw std::runtime_error("a show's process failed");
    }
    Measure& m = measures[static_cast<std::size_t>(p)];
    m.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    m.systemSeconds = Seconds(usage.ru_stime);
    m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    m.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    double afterTick = 0, late = 0;
    for (const char* at = text.c_str(); std::sscanf(at, "%lf %lf", &afterTick, &late) == 2;) {
      m.timings.afterTick.push_back(afterTick);
      m.timings.late.push_back(late);
      at = std::strchr(at, '\n');
      if (!at) break;
      ++at;
    }
  }
  return measures;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The last measure of each case, for the summary.
struct Result {
  double cpu = 0, peak = 0, afterTickWorst = 0, afterTickMedian = 0, lateWorst = 0, lateMedian = 0;
  bool ran = false;
};
Result oneMonitor, twoSingle, twoMonitors, samePicture;

void Report(benchmark::State& state, const std::vector<Measure>& measures, Result& result) {
  Timings all;
  double cpu = 0, system = 0, peak = 0, wall = 0;
  for (const Measure& m : measures) {
    cpu += m.cpuSeconds;
    system += m.systemSeconds;
    peak += m.peakMiB;
    wall = std::max(wall, m.wallSeconds);
    all.afterTick.insert(all.afterTick.end(), m.timings.afterTick.begin(), m.timings.afterTick.end());
    all.late.insert(all.late.end(), m.timings.late.begin(), m.timings.late.end());
  }
  state.SetIterationTime(wall);
  result = {cpu, peak, Worst(all.afterTick), Median(all.afterTick), Worst(all.late), Median(all.late), true};
  state.counters["cpu_s"] = cpu;
  state.counters["system_s"] = system;
  state.counters["peak_MiB"] = peak;
  state.counters["after_tick_worst_ms"] = result.afterTickWorst;
  state.counters["after_tick_median_ms"] = result.afterTickMedian;
  state.counters["late_worst_ms"] = result.lateWorst;
  state.counters["late_median_ms"] = result.lateMedian;
  state.counters["transitions"] = static_cast<double>(all.afterTick.size());
}

void BM_OneMonitor(benchmark::State& state) {
  for (auto _ : state)
    Report(state, RunInProcesses(1, 1, tavrel::MonitorChoice::OwnPictures, TransitionsPerMonitor()), oneMonitor);
}
BENCHMARK(BM_OneMonitor)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_TwoSingleShows(benchmark::State& state) {
  for (auto _ : state)
    Report(state, RunInProcesses(2, 1, tavrel::MonitorChoice::OwnPictures, TransitionsPerMonitor()), twoSingle);
}
BENCHMARK(BM_TwoSingleShows)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_TwoMonitors(benchmark::State& state) {
  const auto choice = static_cast<tavrel::MonitorChoice>(state.range(0));
  Result& result = choice == tavrel::MonitorChoice::SamePicture ? samePicture : twoMonitors;
  for (auto _ : state) Report(state, RunInProcesses(1, 2, choice, TransitionsPerMonitor()), result);
}
BENCHMARK(BM_TwoMonitors)
    ->ArgName("MultiMonitor")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void Summary() {
  if (twoMonitors.ran && twoSingle.ran) {
    std::printf(
        "two monitors, each its own pictures, beside two single-monitor shows: processor time %.2f s vs %.2f s "
        "(%.2fx), peak memory %.0f MiB vs %.0f MiB (%.2fx)\n",
        twoMonitors.cpu, twoSingle.cpu, twoMonitors.cpu / twoSingle.cpu, twoMonitors.peak, twoSingle.peak,
        twoMonitors.peak / twoSingle.peak);
  }
  const auto line = [](const char* what, const Result& r) {
    if (!r.ran) return;
    std::printf(
        "%s: first step %.1f ms after its tick at worst (median %.1f ms); %.1f ms after its interval at worst "
        "(median %.1f ms); one Delay is 30 ms\n",
        what, r.afterTickWorst, r.afterTickMedian, r.lateWorst, r.lateMedian);
  };
  line("one monitor", oneMonitor);
  line("two single shows", twoSingle);
  line("two monitors taking turns", twoMonitors);
  line("two monitors, the same picture at once", samePicture);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Summary();
  return 0;
}
