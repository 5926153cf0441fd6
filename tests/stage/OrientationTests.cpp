// A JPEG whose Exif data says how to turn it is prepared upright in every fit mode: shrunk (and
// decoded reduced), cropped (and decoded only in part) and scaled.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ExifSegments.h"
#include "support/PictureTestSupport.h"
#include "stage/PicturePreparation.h"

namespace tavrel {
namespace {

constexpr Colour Red = MakeColour(255, 0, 0), Blue = MakeColour(0, 0, 255), Green = MakeColour(0, 255, 0),
                 White = MakeColour(255, 255, 255);

// 64 x 32, stored as red | blue over green | white; each quadrant is whole 8 x 8 blocks.
std::vector<std::uint8_t> QuadrantJpeg() {
  Bitmap stored(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) stored.setPixel(x, y, y < 16 ? (x < 32 ? Red : Blue) : (x < 32 ? Green : White));
  return test::EncodeJpeg(stored, 95, true);
}

struct Upright {
  Colour topLeft, topRight, bottomLeft, bottomRight;
};
// How each orientation shows the stored quadrants.
constexpr Upright kUpright[9] = {
    {},
    {Red, Blue, Green, White},  // 1 as stored
    {Blue, Red, White, Green},  // 2 mirrored left to right
    {White, Green, Blue, Red},  // 3 half a turn
    {Green, White, Red, Blue},  // 4 mirrored top to bottom
    {Red, Green, Blue, White},  // 5 mirrored along the falling diagonal
    {Green, Red, White, Blue},  // 6 a quarter turn clockwise
    {White, Blue, Green, Red},  // 7 mirrored along the rising diagonal
    {Blue, White, Red, Green},  // 8 a quarter turn anticlockwise
};

struct ModeCase {
  const char* name;
  std::uint8_t fitMode;
  std::int32_t stageWidth, stageHeight;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class UprightPictures : public testing::TestWithParam<std::tuple<int, ModeCase>> {};

TEST_P(UprightPictures, ShowTheQuadrantsWhereTheOrientationPutsThem) {
  const auto orientation = static_cast<std::uint16_t>(std::get<0>(GetParam()));
  const ModeCase& mode = std::get<1>(GetParam());
  const bool turned = orientation >= 5;
  const PictureSize upright = turned ? PictureSize{32, 64} : PictureSize{64, 32};
  // Both byte orders, alternately.
  const auto order = orientation % 2 ? test::ByteOrder::Intel : test::ByteOrder::Motorola;
  const std::vector<std::uint8_t> file = test::WithExifOrientation(QuadrantJpeg(), orientation, order);

  PreparationStage stage;
  stage.Width = mode.stageWidth;
  stage.Height = mode.stageHeight;
  stage.FitMode = mode.fitMode;
  stage.Color = MakeColour(1, 2, 3);
  Bitmap picture;
  LoadPictureBytes(stage, picture, file, "turned.jpg");
  ASSERT_FALSE(picture.isEmpty());

  // Where the upright picture lies in the result, and its size there.
  const FitPlan plan = PlanFit(stage, upright);
  Rect shown;
  if (plan.Action == FitAction::Crop) {
    ASSERT_EQ(picture.width(), mode.stageWidth);
    ASSERT_EQ(picture.height(), mode.stageHeight);
    shown = {plan.Place.x, plan.Place.y, plan.Place.x + plan.Visible.width(), plan.Place.y + plan.Visible.height()};
    // The crop keeps the middle of the picture, so the quadrants meet in the middle of what shows.
    ASSERT_EQ(plan.Visible.Left * 2 + plan.Visible.width(), upright.Width);
    ASSERT_EQ(plan.Visible.Top * 2 + plan.Visible.height(), upright.Height);
  } else {
    ASSERT_EQ(picture.width(), plan.Size.Width);
    ASSERT_EQ(picture.height(), plan.Size.Height);
    shown = picture.rect();
  }
  const auto at = [&](int fx, int fy) {
    return picture.pixel(shown.Left + shown.width() * fx / 4, shown.Top + shown.height() * fy / 4);
  };
  const Upright& want = kUpright[orientation];
  EXPECT_LE(test::ColourDistance(at(1, 1), want.topLeft), 40);
  EXPECT_LE(test::ColourDistance(at(3, 1), want.topRight), 40);
  EXPECT_LE(test::ColourDistance(at(1, 3), want.bottomLeft), 40);
  EXPECT_LE(test::ColourDistance(at(3, 3), want.bottomRight), 40);
}

INSTANTIATE_TEST_SUITE_P(EightOrientations, UprightPictures,
                         testing::Combine(testing::Range(1, 9),
                                          testing::Values(ModeCase{"shrunk_and_decoded_at_a_quarter", 0, 16, 16},
                                                          ModeCase{"original_size_cropped", 1, 48, 24},
                                                          ModeCase{"original_size_cropped_across", 1, 24, 48},
                                                          ModeCase{"scaled_up", 2, 128, 128})),
                         [](const auto& info) {
                           return "orientation_" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The decoder reports the upright size and, for a part, the upright part it holds.
TEST(UprightJpeg, ReportsTheUprightSizeAndRegion) {
  const std::vector<std::uint8_t> file = test::WithExifOrientation(QuadrantJpeg(), 6);
  PictureSize planned;
  const DecodedPicture decoded = DecodeJpegPicture(file, [&](PictureSize full) {
    planned = full;
    JpegRequest request;
    request.Region = {0, 40, 32, 64};  // the lower part of the upright picture
    return request;
  });
  EXPECT_EQ(planned, (PictureSize{32, 64}));
  EXPECT_EQ(decoded.FullSize, (PictureSize{32, 64}));
  EXPECT_EQ(decoded.Region, (Rect{0, 40, 32, 64}));
  ASSERT_EQ(decoded.Pixels.width(), 32);
  ASSERT_EQ(decoded.Pixels.height(), 24);
  EXPECT_LE(test::ColourDistance(decoded.Pixels.pixel(8, 12), White), 40);
  EXPECT_LE(test::ColourDistance(decoded.Pixels.pixel(24, 12), Blue), 40);
}

}  // namespace
}  // namespace tavrel
