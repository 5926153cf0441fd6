// tavrel-render styles: a contact sheet of the 127 transition styles, each at 25, 50 and 75
// percent, so the styles can be seen rather than read about. Each frame is composed as
// tavrel-frame composes one: a stage without a window, Step 4 (the stage's own), and the
// generator's state set to 0 right before the frame, so the sheet comes out the same every time.
#include <algorithm>
#include <string>

#include "Commands.h"
#include "Outputs.h"
#include "Pictures.h"
#include "platform/graphics/Drawing.h"
#include "writers/PngWriter.h"
#include "platform/graphics/TextDrawing.h"
#include "platform/system/Random.h"
#include "stage/Tavrelscreen.h"

namespace tavrel::render {

const char* const StylesUsage =
    "usage: tavrel-render styles --out sheet.png [--size WxH] [--columns N] [--start A --picture B]\n"
    "  --out FILE      the contact sheet (PNG)\n"
    "  --size WxH      the size of one frame (default 160x100)\n"
    "  --columns N     styles side by side, 1..127 (default 4)\n"
    "  --start A       the picture the transitions start from (default: a dark gradient)\n"
    "  --picture B     the incoming picture (default: a bright checkered gradient); both are\n"
    "                  fitted to the frame as the show fits them\n";

namespace {

// These bounds fix the count of styles (127) and the index of each style on the sheet.
constexpr int kFirstStyle = 1, kLastStyle = 127;
constexpr std::uint8_t kPercents[] = {25, 50, 75};
constexpr std::uint16_t kSheetStep = 4;
constexpr std::int32_t kMargin = 12, kCellGap = 3, kGroupGap = 16, kLabelGap = 3;
constexpr Colour kSheetColour = MakeColour(32, 32, 36);
constexpr Colour kLabelColour = MakeColour(230, 230, 230);
constexpr Colour kTitleColour = MakeColour(255, 255, 255);

Font labelFont(std::int32_t pixels, bool bold) {
  Font font;
  font.Name = "DejaVu Sans";
  font.Size = -pixels;  // cell height in pixels
  font.Color = bold ? kTitleColour : kLabelColour;
  font.Bold = bold;
  return font;
}

}  // namespace

int RunStyles(const std::vector<std::string>& arguments) {
  const Options options(arguments, {"--out", "--size", "--columns", "--start", "--picture"}, {"--out"});
  const std::string& out = options.Text("--out");
  const Size cell = options.PictureSize("--size", Size{160, 100});
  // Between 1 and 127 columns, so at most one row is partly empty.
  const auto columns = std::int32_t(options.Number("--columns", 1, kLastStyle, 4));
  // Only the two files together replace the two built-in pictures.
  if (options.Has("--start") != options.Has("--picture")) {
    throw UsageError("--start and --picture go together: give both or neither");
  }
  // Both target checks come before any picture is read, so a bad --out fails before any work is
  // done.
  CheckExtension("--out", out, ".png");
  CheckFileTarget("--out", out);

  Bitmap start =
      options.Has("--start") ? PreparePictureFile("--start", options.Text("--start"), cell) : DarkStartPicture(cell);
  Bitmap picture = options.Has("--picture") ? PreparePictureFile("--picture", options.Text("--picture"), cell)
                                            : BrightPatternPicture(cell);

  // Labels scale with the cells, within reason.
  const Font label = labelFont(std::clamp(cell.Height / 5, 12, 20), false);
  const Font title = labelFont(std::clamp(cell.Height / 4, 14, 26), true);
  const std::string heading = "Transition styles 1 to 127, each at 25, 50 and 75 percent";
  // Only the height of this sample is used, to place each group's cells below its label.
  const TextExtent labelSize = MeasureText(label, "127  ");
  const TextExtent titleSize = MeasureText(title, heading);

  const std::int32_t styles = kLastStyle - kFirstStyle + 1;
  // Rounds up: 127 styles in 4 columns give (127 + 3) / 4 = 32 rows.
  const std::int32_t rows = (styles + columns - 1) / columns;
  const std::int32_t groupWidth = 3 * cell.Width + 2 * kCellGap;
  const std::int32_t groupHeight = labelSize.Height + kLabelGap + cell.Height;
  // With the default 160x100 cells and 4 columns: a group is 3 * 160 + 2 * 3 = 486 wide, and the
  // sheet is 24 + 4 * 486 + 3 * 16 = 2016 wide, unless the heading needs more.
  const std::int32_t sheetWidth =
      std::max(2 * kMargin + columns * groupWidth + (columns - 1) * kGroupGap, 2 * kMargin + titleSize.Width);
  const std::int32_t top = kMargin + titleSize.Height + kMargin;
  const std::int32_t sheetHeight = top + rows * groupHeight + (rows - 1) * kGroupGap + kMargin;
  // The product is taken in 64 bits so a huge size cannot overflow, and it is checked before the
  // sheet is allocated.
  if (std::int64_t(sheetWidth) * sheetHeight > 100LL * 1000 * 1000) {
    throw UsageError("the sheet would be " + std::to_string(sheetWidth) + "x" + std::to_string(sheetHeight) +
                     " pixels; choose a smaller --size or other --columns");
  }
  Bitmap sheet(sheetWidth, sheetHeight, kSheetColour);
  DrawText(sheet, kMargin, kMargin, title, heading);

  TTavrelscreen stage;
  // The stage has no window: each frame is composed into ScreenBitmap, which is then copied onto
  // the sheet.
  stage.ScreenBitmap = Bitmap(cell.Width, cell.Height);
  // The pictures are moved into the stage; from here on, `start` and `picture` are not used again.
  stage.StartBitmap = std::make_unique<Bitmap>(std::move(start));
  stage.PictureBitmap = std::make_unique<Bitmap>(std::move(picture));
  stage.SetStep(kSheetStep);
  for (int style = kFirstStyle; style <= kLastStyle; ++style) {
    const std::int32_t index = style - kFirstStyle;
    // For example, style 6 with 4 columns has index 5, so it lands in column 1 and row 1: x = 12 +
    // 1 * (486 + 16) = 514.
    const std::int32_t x = kMargin + (index % columns) * (groupWidth + kGroupGap);
    const std::int32_t y = top + (index / columns) * (groupHeight + kGroupGap);
    DrawText(sheet, x, y, label, std::to_string(style));
    stage.SetStyle(TShowStyle(style));
    for (std::size_t i = 0; i < std::size(kPercents); ++i) {
      stage.StoreProgress(kPercents[i]);
      // Reseeding before every frame makes each cell independent of how many random values the
      // frames drawn before it used.
      SetRandomSeed(0);
      stage.ComposeFrame();
      // The three percents sit side by side, kCellGap apart, below the label and the label gap.
      DrawAt(sheet, stage.ScreenBitmap,
             {x + std::int32_t(i) * (cell.Width + kCellGap), y + labelSize.Height + kLabelGap});
    }
  }
  WritePngFile(out, sheet, PngCompression::Small);
  return 0;
}

}  // namespace tavrel::render
