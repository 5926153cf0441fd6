// tavrel-render show: a whole show as the full-screen window runs it, without a screen and
// without music, on a virtual clock that runs as fast as the machine allows. The settings file
// is loaded as the saver beside it would load it, the real driver, stage and pacing run in a
// headless window, and every frame that reached the window is written, named by its show time.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Commands.h"
#include "Outputs.h"
#include "writers/PngWriter.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/system/Random.h"
#include "show/RunTavrelscreen.h"
#include "startup/Startup.h"

namespace tavrel::render {

const char* const ShowUsage =
    "usage: tavrel-render show --settings FOLDER/NAME.002 --size WxH --seconds T --out DIR [--gif FILE] [--seed N]\n"
    "  --settings FILE  a saver's settings file; it is loaded as the saver NAME in FOLDER loads it\n"
    "  --size WxH       the screen's size\n"
    "  --seconds T      show time to run, above 0 and up to 9999 (decimals allowed: 2.5)\n"
    "  --out DIR        every frame that reached the screen, as DIR/NNNNNNN.png (the show time in ms)\n"
    "  --gif FILE       also an animated GIF of those frames, timed by the show\n"
    "  --seed N         state of the random generator at the start, and the base of its reseeding\n"
    "                   at every shuffled picture: N plus the show time in ms (default 0; the screen\n"
    "                   saver itself reseeds from the time of day), so a run repeats exactly\n";

namespace {

constexpr std::uint64_t kMaxSeconds = 9999;  // seven digits of milliseconds
constexpr std::string_view kSettingsExtension = ".002";

// The saver's program path for a settings file: the same folder and name without ".002".
std::string ProgramPathFor(const std::string& settings) {
  namespace fs = std::filesystem;
  const fs::path path(settings);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ignored;
  if (!fs::is_directory(folder, ignored)) {
    throw UsageError("the folder of --settings does not exist: " + folder.string());
  }
  const std::string name = path.filename().string();
  if (name.size() <= kSettingsExtension.size() || !name.ends_with(kSettingsExtension)) {
    throw UsageError("--settings must name a settings file NAME.002, not \"" + settings + "\"");
  }
  if (!fs::is_regular_file(path, ignored) || !std::ifstream(path).good()) {
    throw UsageError("cannot read --settings " + settings + ": no such readable file");
  }
  return (folder / name.substr(0, name.size() - kSettingsExtension.size())).string();
}

}  // namespace

int RunShow(const std::vector<std::string>& arguments) {
  const Options options(arguments, {"--settings", "--size", "--seconds", "--out", "--gif", "--seed"},
                        {"--settings", "--size", "--seconds", "--out"});
  const Size size = options.PictureSize("--size");
  const std::uint64_t showMs = options.Milliseconds("--seconds", kMaxSeconds);
  const auto seed = std::uint32_t(options.Number("--seed", 0, 0xFFFFFFFFu, 0));
  const std::string programPath = ProgramPathFor(options.Text("--settings"));
  const std::string& out = options.Text("--out");
  CheckFolderTarget("--out", out, 7);
  const std::optional<std::string> gifName = options.Optional("--gif");
  if (gifName) {
    CheckExtension("--gif", *gifName, ".gif");
    CheckFileTarget("--gif", *gifName);
  }

  try {
    LoadSaverDataFor(programPath);
  } catch (const std::exception& e) {
    throw UsageError("cannot load --settings " + options.Text("--settings") + ": " + e.what());
  }
  MakeFolder("--out", out);

  std::optional<TimedGif> gif;
  if (gifName) gif.emplace(*gifName, size);
  LastFramePerKey frames([&](std::uint64_t ms, const Bitmap& frame, bool) {
    char name[32];
    std::snprintf(name, sizeof name, "%07llu.png", static_cast<unsigned long long>(ms));
    WritePngFile(InFolder(out, name), frame);
    if (gif) gif->Add(ms, frame);
  });

  // The order of the full-screen window: the generator is seeded, the driver made, the whole
  // window painted; then the application's loop runs the show.
  VirtualApplication app;
  // The driver reseeds the generator from the clock for every shuffled picture; here that clock
  // is the seed plus the virtual show time, the same on every run.
  SetRandomizeClock([&app, seed] { return seed + static_cast<std::uint32_t>(app.Elapsed()); });
  struct ClockBack {
    ~ClockBack() { SetRandomizeClock({}); }
  } clockBack;
  SetRandomSeed(seed);
  HeadlessWindow window(size.Width, size.Height);
  std::exception_ptr failure;
  {
    TRunTavrelscreen show(window, app, false);
    // A failure to write is kept and reported after the run: inside a paint it would be
    // swallowed by the stage like any failure of the show.
    AfterEachPaint(window, [&] {
      // The window's records of invalidated and painted areas serve tests; here nothing reads
      // them, and kept for a long show they would grow without end (about 1.2 KB a second).
      window.ClearRecords();
      if (failure) return;
      try {
        frames.Offer(app.Elapsed(), window.Surface());
      } catch (...) {
        failure = std::current_exception();
      }
    });
    show.Stage().Invalidate();
    show.Stage().Update();
    app.Advance(std::uint32_t(showMs));
    // As the window closes: the transition and the timer stop.
    show.Stage().Stop();
    show.SlideTimer().SetEnabled(false);
    window.OnPaint = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
  frames.Close();
  if (gif) gif->Finish(showMs);
  return 0;
}

}  // namespace tavrel::render
