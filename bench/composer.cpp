// ComposeFrame for every style 0..127 against the floor measured in the same run: the whole copy
// of StartBitmap onto ScreenBitmap plus a whole copy of PictureBitmap, the copies no frame can
// avoid. Region styles are measured at 10, 50 and 90 percent, the others at 50. After the run a
// table gives each style's time as a multiple of the floor of its frame size (goal for the
// rectangle styles 1..57: within 2x). Ratios use processor time, which a busy machine disturbs
// less than wall time.
//
//   tavrel_bench_composer [--benchmark_filter=...] [--benchmark_min_time=0.1s]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/MemoryReuse.h"
#include "platform/graphics/Drawing.h"
#include "platform/system/Random.h"
#include "stage/Tavrelscreen.h"

namespace {

using tavrel::Bitmap;

struct Size {
  int w, h;
};
constexpr Size Sizes[] = {{1920, 1080}, {3840, 2160}};

Bitmap Pattern(int w, int h, int seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.row(y);
    for (int x = 0; x < w * 3; ++x) row[x] = std::uint8_t(x * 7 + y * 13 + seed);
  }
  return b;
}

// One stage per frame size, shared by every benchmark of that size.
tavrel::TTavrelscreen& StageFor(const Size& s) {
  static std::map<int, std::unique_ptr<tavrel::TTavrelscreen>> stages;
  auto& stage = stages[s.w];
  if (!stage) {
    stage = std::make_unique<tavrel::TTavrelscreen>();
    stage->ScreenBitmap = Bitmap(s.w, s.h);
    stage->StartBitmap = std::make_unique<Bitmap>(Pattern(s.w, s.h, 1));
    stage->PictureBitmap = std::make_unique<Bitmap>(Pattern(s.w, s.h, 2));
  }
  return *stage;
}

void Floor(benchmark::State& state, Size s) {
  auto& stage = StageFor(s);
  for (auto _ : state) {
    tavrel::CopyWhole(stage.ScreenBitmap, *stage.StartBitmap);
    tavrel::CopyWhole(stage.ScreenBitmap, *stage.PictureBitmap);
    benchmark::DoNotOptimize(stage.ScreenBitmap.data());
  }
}

void Compose(benchmark::State& state, Size s, int style, int progress) {
  auto& stage = StageFor(s);
  stage.SetStyle(std::uint8_t(style));
  tavrel::SetRandomSeed(12345);
  for (auto _ : state) {
    stage.StoreProgress(std::uint8_t(progress));  // style 0 sets it to 100
    stage.ComposeFrame();
    benchmark::DoNotOptimize(stage.ScreenBitmap.data());
  }
}

bool IsRegionStyle(int s) { return (s >= 58 && s <= 117) || (s >= 123 && s <= 127); }

std::string SizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Collects every run, then prints the ratio table after the usual console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "\nTime of one frame as a multiple of the floor (whole copy of the start image + whole copy of the picture)\n");
    for (const Size& s : Sizes) {
      const std::string size = SizeName(s);
      const auto floor = times_.find("floor/" + size);
      if (floor == times_.end()) continue;
      std::printf("\n%s: floor %.3f ms of processor time\n", size.c_str(), floor->second);
      double worstRectangle = 0;
      int worstStyle = -1;
      for (int style = 0; style <= 127; ++style) {
        std::string line;
        for (int p : {10, 50, 90}) {
          const auto t = times_.find("style/" + std::to_string(style) + "/p" + std::to_string(p) + "/" + size);
          if (t == times_.end()) continue;
          const double ratio = t->second / floor->second;
          char cell[48];
          std::snprintf(cell, sizeof cell, "  p%-2d %6.2fx", p, ratio);
          line += cell;
          if (style >= 1 && style <= 57 && ratio > worstRectangle) {
            worstRectangle = ratio;
            worstStyle = style;
          }
        }
        if (!line.empty()) std::printf("  style %3d%s\n", style, line.c_str());
      }
      if (worstStyle > 0) {
        std::printf("  rectangle styles: worst %.2fx (style %d), goal 2x: %s\n", worstRectangle, worstStyle,
                    worstRectangle <= 2.0 ? "met" : "NOT met");
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Frames reuse their freed buffers, as in the saver itself.
  tavrel::KeepFreedMemoryForReuse();
  for (const Size& s : Sizes) {
    benchmark::RegisterBenchmark(("floor/" + SizeName(s)).c_str(), Floor, s)->Unit(benchmark::kMillisecond);
    for (int style = 0; style <= 127; ++style) {
      for (int p : {10, 50, 90}) {
        if (p != 50 && !IsRegionStyle(style)) continue;
        const std::string name = "style/" + std::to_string(style) + "/p" + std::to_string(p) + "/" + SizeName(s);
        benchmark::RegisterBenchmark(name.c_str(), Compose, s, style, p)->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
