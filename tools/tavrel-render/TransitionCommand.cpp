// tavrel-render transition: every frame of one transition, as a stage in a headless window
// presents it. The stage is set up as the slideshow sets it up (black, filling the window,
// centred, no stretching); it first shows the start picture (style 0), then runs the transition
// to the incoming picture with the real pacing on a virtual clock, and after each step the
// window's image is one frame, named by the Progress of that step.
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "Commands.h"
#include "Outputs.h"
#include "Pictures.h"
#include "writers/PngWriter.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/system/Random.h"
#include "stage/Tavrelscreen.h"

namespace tavrel::render {

const char* const TransitionUsage =
    "usage: tavrel-render transition --style S --start A --picture B --size WxH --out anim.gif|FOLDER/\n"
    "                                [--step N] [--seed N]\n"
    "  --style S       transition style 0..127\n"
    "  --start A       the picture the transition starts from (JPEG, GIF, BMP or PNG)\n"
    "  --picture B     the incoming picture (any of those formats)\n"
    "  --size WxH      the stage's size; both pictures are fitted to it as the show fits them\n"
    "                  (shrunk when larger, centred on black)\n"
    "  --out PATH      an animated GIF, or a folder (ending in / or existing) of PNG frames\n"
    "                  named by their progress: 000.png ... 100.png\n"
    "  --step N        percent per step 0..65535 (default 4; 0 counts as 1, above 100 as 100)\n"
    "  --seed N        state of the random generator when the transition starts (default 0)\n";

namespace {

// GIF timing: every step as long as the stage's own Delay, the last frame held a second.
constexpr std::uint32_t kStepHundredths = 3;
constexpr std::uint32_t kLastFrameHundredths = 100;
// Longest a transition may run on the virtual clock: 100 steps of the longest Delay, with room.
constexpr int kMaxVirtualMs = 10 * 60 * 1000;

void RunUntilIdle(VirtualApplication& app, TTavrelscreen& stage) {
  for (int ms = 0; ms < kMaxVirtualMs && stage.Busy(); ++ms) app.Advance(1);
  if (stage.Busy()) throw std::runtime_error("the transition did not end");
}

}  // namespace

int RunTransition(const std::vector<std::string>& arguments) {
  const Options options(arguments, {"--style", "--start", "--picture", "--size", "--out", "--step", "--seed"},
                        {"--style", "--start", "--picture", "--size", "--out"});
  const auto style = TShowStyle(options.Number("--style", 0, 127, 0));
  const Size size = options.PictureSize("--size");
  const auto step = std::uint16_t(options.Number("--step", 0, 65535, 4));
  const auto seed = std::uint32_t(options.Number("--seed", 0, 0xFFFFFFFFu, 0));
  const std::string& out = options.Text("--out");
  const bool toFolder = NamesFolder(out);
  if (toFolder) {
    CheckFolderTarget("--out", out, 3);
  } else {
    CheckExtension("--out", out, ".gif", " or a folder (ending in /)");
    CheckFileTarget("--out", out);
  }
  Bitmap start = PreparePictureFile("--start", options.Text("--start"), size);
  Bitmap incoming = PreparePictureFile("--picture", options.Text("--picture"), size);
  if (toFolder) MakeFolder("--out", out);

  VirtualApplication app;
  HeadlessWindow window(size.Width, size.Height);
  TTavrelscreen stage(&window);
  stage.SetColor(0);
  stage.SetAlign(TAlign::alClient);
  stage.SetAutoSize(false);
  stage.SetBgMode(TBackgroundMode::bmNone);
  stage.SetCenter(true);
  stage.SetStretch(false);
  stage.SetStretchFine(false);

  // The start picture reaches the screen at once (style 0), as a picture shown before.
  stage.Picture().SetGraphic(std::move(start));
  stage.SetStyle(0);
  stage.Start();
  RunUntilIdle(app, stage);

  std::optional<AnimatedGifWriter> gif;
  if (!toFolder) gif.emplace(out, size.Width, size.Height);
  LastFramePerKey frames([&](std::uint64_t progress, const Bitmap& frame, bool last) {
    if (gif) {
      gif->AddFrame(frame, last ? kLastFrameHundredths : kStepHundredths);
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "%03u.png", unsigned(progress));
      WritePngFile(InFolder(out, name), frame);
    }
  });
  // One frame per step: what the window shows once the step's frame has been composed and
  // painted (a step that changes nothing on screen, like the first ones of a slow wipe, shows
  // the frame before it). A failure to write is kept and reported after the run: inside the
  // pacing it would be swallowed like any failure of the show.
  std::exception_ptr failure;
  stage.OnProgress = [&](TTavrelscreen&) {
    if (failure) return;
    try {
      frames.Offer(stage.Progress(), window.Surface());
    } catch (...) {
      failure = std::current_exception();
    }
  };

  stage.Picture().SetGraphic(std::move(incoming));
  stage.SetStyle(style);
  stage.SetStep(step);
  SetRandomSeed(seed);
  stage.Start();
  RunUntilIdle(app, stage);
  if (failure) std::rethrow_exception(failure);
  frames.Close();
  if (gif) gif->Finish();
  return 0;
}

}  // namespace tavrel::render
