// Frame times of the cross-fade, the swings and the dissolves (styles 118..127), each next to
// a floor measured in the same run: the two whole copies of a 24-bit frame that any frame
// costs (the reset to the start image and one full copy of the picture).
//
// Every style frame is composed the way the frame composer does it: the screen is reset to the
// start image, then the pixel effect draws into it, or the dissolve's region is built and the
// picture copied through it. The random styles start every frame from the same generator state.
//
// After the usual table the program prints each frame's time as a multiple of the floor of its
// size, wall-clock and CPU time (the median where --benchmark_repetitions is given). Run:
//   tavrel_bench_pixel_effects [--benchmark_filter=...] [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/MemoryReuse.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"
#include "platform/system/Random.h"
#include "stage/FrameQuantities.h"
#include "stage/styles/StyleCases.h"

namespace {

using namespace tavrel;

struct FrameSize {
  std::int32_t w, h;
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

constexpr FrameSize Sizes[] = {{1920, 1080}, {3840, 2160}};
constexpr std::uint8_t ProgressValues[] = {10, 50, 90};

// The three bitmaps of a stage, with pictures whose bytes all differ from their neighbours.
struct Stage {
  Bitmap start, picture, screen;
  explicit Stage(FrameSize z) : start(z.w, z.h), picture(z.w, z.h), screen(z.w, z.h) {
    for (std::int32_t y = 0; y < z.h; ++y) {
      for (std::int32_t i = 0; i < z.w * 3; ++i) {
        start.row(y)[i] = static_cast<std::uint8_t>(i * 7 + y * 3);
        picture.row(y)[i] = static_cast<std::uint8_t>(i * 5 + y * 11 + 40);
      }
    }
  }
};

Stage& StageOf(FrameSize z) {
  static std::map<std::string, std::unique_ptr<Stage>> stages;
  auto& s = stages[z.name()];
  if (!s) s = std::make_unique<Stage>(z);
  return *s;
}

void Floor(benchmark::State& state, FrameSize z) {
  Stage& s = StageOf(z);
  for (auto _ : state) {
    std::memcpy(s.screen.data(), s.start.data(), s.start.byteSize());
    std::memcpy(s.screen.data(), s.picture.data(), s.picture.byteSize());
    benchmark::ClobberMemory();
  }
}

void StyleFrame(benchmark::State& state, std::uint8_t style, std::uint8_t progress, FrameSize z) {
  Stage& s = StageOf(z);
  const FrameQuantities q = FrameQuantities::For(z.w, z.h, progress, 4);
  for (auto _ : state) {
    std::memcpy(s.screen.data(), s.start.data(), s.start.byteSize());
    if (style <= 122) {
      DrawPixelEffect(style, s.screen, s.picture, q);
    } else {
      SetRandomSeed(20261213);
      const std::optional<Region> region = DissolveRegion(style, q);
      if (region) CopyThroughRegion(s.screen, s.picture, *region);
    }
    benchmark::ClobberMemory();
  }
}

// Prints the usual table, then every frame's time as a multiple of its size's floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the median stands for the name; otherwise the one run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = r.run_name.str();
      auto known = std::find_if(times_.begin(), times_.end(), [&](const Timing& t) { return t.name == name; });
      if (known == times_.end()) {
        times_.push_back({name, r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()});
      } else if (median) {
        known->real = r.GetAdjustedRealTime();
        known->cpu = r.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, const Timing*> floors;
    for (const Timing& t : times_)
      if (t.name.rfind("Floor/", 0) == 0) floors[t.name.substr(6)] = &t;
    // On a shared machine the wall-clock time includes waiting for a core; the CPU time of
    // this single-threaded program is the steadier figure.
    std::printf("\n%-26s %10s %10s %10s %10s\n", "frame", "real ms", "x floor", "cpu ms", "x floor");
    for (const Timing& t : times_) {
      const auto floor = floors.find(t.name.substr(t.name.rfind('/') + 1));
      if (floor == floors.end()) {
        std::printf("%-26s %10.3f %10s %10.3f %10s\n", t.name.c_str(), t.real / 1e6, "-", t.cpu / 1e6, "-");
      } else {
        std::printf("%-26s %10.3f %10.2f %10.3f %10.2f\n", t.name.c_str(), t.real / 1e6, t.real / floor->second->real,
                    t.cpu / 1e6, t.cpu / floor->second->cpu);
      }
    }
  }

 private:
  struct Timing {
    std::string name;
    double real, cpu;  // nanoseconds per frame
  };
  std::vector<Timing> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Frames reuse their freed buffers, as in the saver itself.
  tavrel::KeepFreedMemoryForReuse();
  for (const FrameSize z : Sizes) {
    benchmark::RegisterBenchmark(("Floor/" + z.name()).c_str(), Floor, z)->Unit(benchmark::kNanosecond);
    for (std::uint8_t style = 118; style <= 127; ++style) {
      for (const std::uint8_t p : ProgressValues) {
        const std::string name = "Style" + std::to_string(style) + "/p" + std::to_string(p) + "/" + z.name();
        benchmark::RegisterBenchmark(name.c_str(), StyleFrame, style, p, z)->Unit(benchmark::kNanosecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
