// Building the reveal regions of the shaped, bar and strip styles, and copying through them,
// next to the floor a frame cannot go below: one whole-frame copy of a 24-bit bitmap.
//
//   tavrel_bench_region --benchmark_min_time=0.05
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/MemoryReuse.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"
#include "platform/system/Random.h"
#include "stage/styles/StyleCases.h"

namespace {

using namespace tavrel;

struct Size {
  std::int32_t w, h;
};
// Every case is registered once per size, so the 3840x2160 runs cover four times the pixels of the
// 1920x1080 runs.
constexpr Size Sizes[] = {{1920, 1080}, {3840, 2160}};
constexpr std::uint8_t Progresses[] = {10, 50, 90};
// Passed to FrameQuantities::For by both building and copying, so a copy case goes through the
// same region its build case measures.
constexpr std::uint16_t Step = 4;

// Eighteen styles; with the 42 of BarStripStyles they cover each style from 58 to 117 exactly
// once.
std::vector<std::uint8_t> ShapedStyles() {
  return {58, 59, 69, 70, 80, 81, 82, 83, 84, 85, 110, 111, 112, 113, 114, 115, 116, 117};
}
// Three runs of numbers: 60..68 and 71..79 (nine each) and 86..109 (twenty-four), 42 styles in
// all.
std::vector<std::uint8_t> BarStripStyles() {
  std::vector<std::uint8_t> styles;
  for (int s = 60; s <= 68; ++s) styles.push_back(std::uint8_t(s));
  for (int s = 71; s <= 79; ++s) styles.push_back(std::uint8_t(s));
  for (int s = 86; s <= 109; ++s) styles.push_back(std::uint8_t(s));
  return styles;
}

std::string SizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The shaped builder is tried first; the bar and strip builder runs only when it yields no region,
// and a style neither knows gives an empty optional.
std::optional<Region> Build(std::uint8_t style, const FrameQuantities& q) {
  if (auto r = ShapedRevealRegion(style, q)) return r;
  return BarStripRegion(style, q);
}

void BuildRegion(benchmark::State& state, std::uint8_t style, Size size, std::uint8_t progress) {
  const FrameQuantities q = FrameQuantities::For(size.w, size.h, progress, Step);
  // Seeded once before the loop, so only the first build starts from this seed and later ones
  // continue its sequence.
  SetRandomSeed(12345);
  std::size_t bands = 0;
  for (auto _ : state) {
    std::optional<Region> r = Build(style, q);
    // Keeps the band count of the last build; no region counts as zero bands.
    bands = r ? r->bands().size() : 0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["bands"] = double(bands);
}

// The floor: one whole-frame copy, as the reset of every frame does.
void WholeFrameCopy(benchmark::State& state, Size size) {
  const Bitmap source(size.w, size.h, 0x123456);
  Bitmap target(size.w, size.h);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.byteSize());
    benchmark::ClobberMemory();
  }
  // Iterations times frame bytes lets the report show the copy as bytes per second.
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.byteSize()));
}

void CopyThrough(benchmark::State& state, std::uint8_t style, Size size, std::uint8_t progress) {
  const FrameQuantities q = FrameQuantities::For(size.w, size.h, progress, Step);
  SetRandomSeed(12345);
  // A style that builds no region is copied through an empty Region.
  const Region region = Build(style, q).value_or(Region{});
  const Bitmap source(size.w, size.h, 0x123456);
  Bitmap target(size.w, size.h);
  for (auto _ : state) {
    CopyThroughRegion(target, source, region);
    benchmark::ClobberMemory();
  }
  state.counters["area%"] =
      100.0 * double(region.intersected(Region::rect({0, 0, size.w, size.h})).area()) / (double(size.w) * size.h);
}

// For each size: the floor, six copy cases at progress 50, then 60 styles at three progresses, 180
// build cases.
void RegisterAll() {
  for (Size size : Sizes) {
    benchmark::RegisterBenchmark(("floor/whole_frame_memcpy/" + SizeName(size)).c_str(), WholeFrameCopy, size)
        ->Unit(benchmark::kMicrosecond);
    // The whole frame through a one-band region, then the costliest shapes to copy through.
    for (std::uint8_t style : {84, 117, 60, 86, 67, 108})
      benchmark::RegisterBenchmark(("copy/style:" + std::to_string(style) + "/" + SizeName(size) + "/p:50").c_str(),
                                   CopyThrough, style, size, std::uint8_t(50))
          ->Unit(benchmark::kMicrosecond);
    std::vector<std::uint8_t> styles = ShapedStyles();
    for (std::uint8_t s : BarStripStyles()) styles.push_back(s);
    for (std::uint8_t style : styles)
      for (std::uint8_t p : Progresses)
        benchmark::RegisterBenchmark(
            ("build/style:" + std::to_string(style) + "/" + SizeName(size) + "/p:" + std::to_string(p)).c_str(),
            BuildRegion, style, size, p)
            ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Frames reuse their freed buffers, as in the saver itself.
  tavrel::KeepFreedMemoryForReuse();
  // Registration must precede RunSpecifiedBenchmarks, which runs only the benchmarks registered by
  // then.
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  // An unrecognised flag ends the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
