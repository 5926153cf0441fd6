// Decoding and preparing a 6000 x 4000 JPEG for a 1920 x 1080 stage, in each fit mode, next to
// libjpeg-turbo's own full decode of the same file in the same run (the floor to compare with:
// BM_LibjpegFullDecode reuses its pixel memory, so it is the decode alone).
//
//   tavrel_bench_picture                       the timings (Google Benchmark)
//   tavrel_bench_picture --peak-rss=prepare0   peak resident memory of one preparation (mode 0, 1
//   tavrel_bench_picture --peak-rss=full       or 2) or of one full decode, in a fresh process
//   tavrel_bench_picture --write-photo=PATH    writes the synthetic photo and ends
//
// The JPEG is made once per process from synthetic content (gradients with fine noise, so it
// compresses like a photo: about 9 MB at quality 90, 4:2:0), row by row, into the temporary folder.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "stage/PicturePreparation.h"
#include "SyntheticPhoto.h"

namespace {

constexpr int PhotoWidth = 6000, PhotoHeight = 4000;

std::string TemporaryPhotoPath() {
  return (std::filesystem::temp_directory_path() / ("tavrel-bench-6000x4000-" + std::to_string(::getpid()) + ".jpg"))
      .string();
}

std::string MakePhoto(const std::string& path) {
  WriteSyntheticPhoto(path, PhotoWidth, PhotoHeight);
  return path;
}

struct Photo {
  std::string path = MakePhoto(TemporaryPhotoPath());
  ~Photo() { std::filesystem::remove(path); }
};

const Photo& ThePhoto() {
  static const Photo photo;
  return photo;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// libjpeg-turbo alone: the whole picture, full size, in the same pixel order, from memory.
void FullDecode(const std::vector<unsigned char>& file, std::vector<unsigned char>& pixels) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = tavrel::Bitmap::strideFor(static_cast<std::int32_t>(cinfo.output_width));
  pixels.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

tavrel::PreparationStage FullHdStage(std::uint8_t fitMode) {
  tavrel::PreparationStage stage;
  stage.Width = 1920;
  stage.Height = 1080;
  stage.FitMode = fitMode;
  return stage;
}

void BM_LibjpegFullDecode(benchmark::State& state) {
  const std::vector<unsigned char> file = ReadAll(ThePhoto().path);
  std::vector<unsigned char> pixels;
  for (auto _ : state) {
    FullDecode(file, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["file_MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_LibjpegFullDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same into fresh memory each time, as a picture that is kept must be: the page faults of
// 72 MB are part of what a full decode really costs.
void BM_LibjpegFullDecodeFreshMemory(benchmark::State& state) {
  const std::vector<unsigned char> file = ReadAll(ThePhoto().path);
  for (auto _ : state) {
    std::vector<unsigned char> pixels;
    FullDecode(file, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_LibjpegFullDecodeFreshMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole of LoadPictureFile: read, decode (reduced where fitting allows), fit, place, keep and
// cover, with the previous picture of the same size in the stage as in a running show.
void BM_LoadPictureFile(benchmark::State& state) {
  const std::string path = ThePhoto().path;
  tavrel::PreparationStage stage = FullHdStage(static_cast<std::uint8_t>(state.range(0)));
  tavrel::Bitmap picture;
  tavrel::LoadPictureFile(stage, picture, path);
  const tavrel::Rect fitted = stage.FittedRect;
  for (auto _ : state) {
    tavrel::LoadPictureFile(stage, picture, path);
    benchmark::DoNotOptimize(picture.data());
  }
  if (stage.FittedRect != fitted || fitted.isEmpty()) state.SkipWithError("the picture did not load");
  state.counters["fitted_w"] = fitted.width();
  state.counters["fitted_h"] = fitted.height();
}
BENCHMARK(BM_LoadPictureFile)->ArgName("FitMode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int MeasurePeak(const std::string& what) {
  const std::string path = ThePhoto().path;
  const long before = PeakKilobytes();
  if (what == "full") {
    std::vector<unsigned char> pixels;
    FullDecode(ReadAll(path), pixels);
  } else if (what.rfind("prepare", 0) == 0 && what.size() == 8) {
    tavrel::PreparationStage stage = FullHdStage(static_cast<std::uint8_t>(what[7] - '0'));
    tavrel::Bitmap picture;
    tavrel::LoadPictureFile(stage, picture, path);
    if (stage.FittedRect.isEmpty()) return std::fprintf(stderr, "the picture did not load\n"), 1;
  } else {
    return std::fprintf(stderr, "--peak-rss takes full, prepare0, prepare1 or prepare2\n"), 2;
  }
  const long after = PeakKilobytes();
  std::printf("%s: peak resident %.1f MB (%.1f MB before the work)\n", what.c_str(), after / 1024.0, before / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--peak-rss=", 11) == 0) return MeasurePeak(argv[i] + 11);
    if (std::strncmp(argv[i], "--write-photo=", 14) == 0) return MakePhoto(argv[i] + 14).empty();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
