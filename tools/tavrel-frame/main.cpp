// tavrel-frame: composes one frame of one transition style and writes it as a BMP.
//
//   tavrel-frame --style S --progress P --step N --seed N --start START.bmp --picture PICTURE.bmp --out OUT.bmp
//
// START and PICTURE (any picture format the saver reads) must have the same size; they become StartBitmap and
// PictureBitmap of a stage without a window. The generator's state is set to the seed right before the frame is
// composed, so random styles give the same frame for the same seed. Any problem: one line on
// standard error, exit code 2, and no output file.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/graphics/BmpFile.h"
#include "stage/PicturePreparation.h"
#include "platform/system/Random.h"
#include "stage/Tavrelscreen.h"

namespace {

constexpr const char* Usage =
    "usage: tavrel-frame --style S --progress P [--step N] [--seed N] --start START.bmp --picture PICTURE.bmp "
    "--out OUT.bmp\n"
    "  --style S       transition style 0..255 (above 127 the frame stays the start image)\n"
    "  --progress P    progress in percent 0..100\n"
    "  --step N        percent per step 0..65535 (default 4; 0 counts as 1, above 100 as 100)\n"
    "  --seed N        state of the random generator 0..4294967295 (default 0)\n"
    "  --start FILE    the image the transition starts from (BMP, 24 or 32 bits)\n"
    "  --picture FILE  the incoming picture, the same size as the start image\n"
    "  --out FILE      where the frame is written (24-bit BMP)\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::uint64_t ParseNumber(const std::string& option, const std::string& text, std::uint64_t max) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
    throw UsageError(option + " must be a whole number from 0 to " + std::to_string(max) + ", not \"" + text + "\"");
  }
  return value;
}

int Run(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    static const char* known[] = {"--style", "--progress", "--step", "--seed", "--start", "--picture", "--out"};
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || arg == k;
    if (!isKnown) throw UsageError("unknown option \"" + arg + "\" (see --help)");
    if (i + 1 >= argc) throw UsageError(arg + " needs a value");
    if (options.count(arg)) throw UsageError(arg + " is given twice");
    options[arg] = argv[++i];
  }
  for (const char* required : {"--style", "--progress", "--start", "--picture", "--out"}) {
    if (!options.count(required)) throw UsageError(std::string("missing ") + required + " (see --help)");
  }
  const auto style = std::uint8_t(ParseNumber("--style", options["--style"], 255));
  const auto progress = std::uint8_t(ParseNumber("--progress", options["--progress"], 100));
  const auto step = std::uint16_t(options.count("--step") ? ParseNumber("--step", options["--step"], 65535) : 4);
  const auto seed = std::uint32_t(options.count("--seed") ? ParseNumber("--seed", options["--seed"], 0xFFFFFFFFu) : 0);

  // Any picture the saver reads (BMP of every kind, JPEG, GIF, PNG), transparency flattened
  // onto black as on a new stage.
  const tavrel::PreparationStage blackStage;
  tavrel::Bitmap start, picture;
  tavrel::LoadGraphicFile(blackStage, start, options["--start"]);
  tavrel::LoadGraphicFile(blackStage, picture, options["--picture"]);
  if (start.width() != picture.width() || start.height() != picture.height()) {
    throw UsageError("the pictures differ in size: " + options["--start"] + " is " + std::to_string(start.width()) +
                     "x" + std::to_string(start.height()) + ", " + options["--picture"] + " is " +
                     std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
  }

  tavrel::TTavrelscreen stage;
  stage.ScreenBitmap = tavrel::Bitmap(start.width(), start.height());
  stage.StartBitmap = std::make_unique<tavrel::Bitmap>(std::move(start));
  stage.PictureBitmap = std::make_unique<tavrel::Bitmap>(std::move(picture));
  stage.SetStyle(style);
  stage.SetStep(step);
  stage.StoreProgress(progress);
  tavrel::SetRandomSeed(seed);
  stage.ComposeFrame();
  tavrel::WriteBmpFile(options["--out"], stage.ScreenBitmap);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrel-frame: %s\n", e.what());
    return 2;
  }
}
