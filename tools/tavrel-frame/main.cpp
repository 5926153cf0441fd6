// tavrel-frame: composes one frame of one transition style and writes it as a BMP.
//
//   tavrel-frame --style S --progress P [--step N] [--seed N] --start START --picture PICTURE --out OUT.bmp
//
// START and PICTURE (any picture format the saver reads) must have the same size; they become StartBitmap and
// PictureBitmap of a stage without a window. The generator's state is set to the seed right before the frame is
// composed, so random styles give the same frame for the same seed. Any problem: one line on
// standard error, exit code 2, and no output file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "options/Options.h"
#include "writers/BmpWriter.h"
#include "stage/PicturePreparation.h"
#include "platform/system/Random.h"
#include "stage/Tavrelscreen.h"

namespace {

constexpr const char* Usage =
    "usage: tavrel-frame --style S --progress P [--step N] [--seed N] --start START --picture PICTURE "
    "--out OUT.bmp\n"
    "  --style S       transition style 0..255 (above 127 the frame stays the start image)\n"
    "  --progress P    progress in percent 0..100\n"
    "  --step N        percent per step 0..65535 (default 4; 0 counts as 1, above 100 as 100)\n"
    "  --seed N        state of the random generator 0..4294967295 (default 0)\n"
    "  --start FILE    the image the transition starts from: a picture in any format the saver\n"
    "                  reads (JPEG, GIF, BMP, PNG, WebP, HEIC/HEIF), transparency shown on black\n"
    "  --picture FILE  the incoming picture, in any of those formats, the same size as the start image\n"
    "  --out FILE      where the frame is written (24-bit BMP)\n";

int Run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (tavrel::tool::AsksForHelp(arguments)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  const tavrel::tool::Options options(arguments,
                                      {"--style", "--progress", "--step", "--seed", "--start", "--picture", "--out"},
                                      {"--style", "--progress", "--start", "--picture", "--out"});
  const auto style = std::uint8_t(options.Number("--style", 0, 255, 0));
  const auto progress = std::uint8_t(options.Number("--progress", 0, 100, 0));
  const auto step = std::uint16_t(options.Number("--step", 0, 65535, 4));
  const auto seed = std::uint32_t(options.Number("--seed", 0, 0xFFFFFFFFu, 0));
  const std::string& startFile = options.Text("--start");
  const std::string& pictureFile = options.Text("--picture");

  // Any picture the saver reads (PictureFormats.h), transparency flattened onto black as on a
  // new stage.
  const tavrel::PreparationStage blackStage;
  tavrel::Bitmap start, picture;
  tavrel::LoadGraphicFile(blackStage, start, startFile);
  tavrel::LoadGraphicFile(blackStage, picture, pictureFile);
  if (start.width() != picture.width() || start.height() != picture.height()) {
    throw tavrel::tool::UsageError("the pictures differ in size: " + startFile + " is " +
                                   std::to_string(start.width()) + "x" + std::to_string(start.height()) + ", " +
                                   pictureFile + " is " + std::to_string(picture.width()) + "x" +
                                   std::to_string(picture.height()));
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
  tavrel::WriteBmpFile(options.Text("--out"), stage.ScreenBitmap);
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
