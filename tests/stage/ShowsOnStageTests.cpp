// Which pictures show on which stage: phone photos (12 and 48 megapixels, HEIC as phones store
// them, and the same sizes in the other formats) on a 1080p screen, in the settings dialog's
// preview and in the smallest preview, judged by PictureRefusalOnStage exactly as the show
// judges them, within the stage's memory budget.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <map>
#include <string>
#include <vector>

#include "stage/PicturePreparation.h"
#include "support/PictureTestSupport.h"

namespace tavrel {
namespace {

struct StageCase {
  const char* picture;  // a fixture (".heic") or one the test makes
  std::int32_t stageWidth, stageHeight;
  bool shows;
};
void PrintTo(const StageCase& c, std::ostream* os) {
  *os << c.picture << " on " << c.stageWidth << "x" << c.stageHeight;
}

class ShowsOnStage : public testing::TestWithParam<StageCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder();
    const Bitmap photo = test::GradientPicture(4032, 3024);
    test::WriteFileBytes(folder_->path("photo-12mp.jpg"), test::EncodeJpeg(photo, 80));
    test::WriteFileBytes(folder_->path("photo-12mp.png"), test::EncodeSolidPng(4032, 3024, MakeColour(40, 90, 140)));
    const auto webp = [&](const char* name, bool lossless) {
      std::uint8_t* encoded = nullptr;
      const std::size_t size =
          lossless ? WebPEncodeLosslessBGR(photo.data(), photo.width(), photo.height(), int(photo.stride()), &encoded)
                   : WebPEncodeBGR(photo.data(), photo.width(), photo.height(), int(photo.stride()), 60, &encoded);
      test::WriteFileBytes(folder_->path(name), std::vector<std::uint8_t>(encoded, encoded + size));
      WebPFree(encoded);
    };
    webp("photo-12mp.webp", false);
    webp("photo-12mp-lossless.webp", true);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static test::TempFolder* folder_;
};
test::TempFolder* ShowsOnStage::folder_ = nullptr;

TEST_P(ShowsOnStage, AsTheBudgetAllows) {
  const StageCase& c = GetParam();
  const std::string name = c.picture;
  const std::string file = name.rfind("heic", 0) == 0 ? test::PictureFixture(name) : folder_->path(name);
  const std::string why = PictureRefusalOnStage(c.stageWidth, c.stageHeight, file);
  if (c.shows) {
    EXPECT_EQ(why, "");
  } else {
    EXPECT_NE(why.find("budget"), std::string::npos) << why;
  }
  // A HEIC file is judged from its boxes alone as its decode judges it; other formats need a decode.
  PreparationStage stage;
  stage.Width = c.stageWidth, stage.Height = c.stageHeight;
  const std::optional<std::string> fromHeader = PictureRefusalFromHeader(stage, file);
  ASSERT_EQ(fromHeader.has_value(), name.rfind("heic", 0) == 0);
  if (fromHeader) {
    EXPECT_EQ(*fromHeader, why);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ShowsOnStage,
    testing::Values(
        StageCase{"heic-phone-12mp.heic", 1920, 1080, true}, StageCase{"heic-phone-12mp.heic", 517, 392, true},
        StageCase{"heic-phone-12mp.heic", 152, 112, true}, StageCase{"heic-phone-48mp.heic", 1920, 1080, true},
        StageCase{"heic-phone-gain-map.heic", 1920, 1080, true}, StageCase{"heic-phone-48mp.heic", 517, 392, true},
        StageCase{"heic-phone-48mp.heic", 152, 112, true}, StageCase{"photo-12mp.jpg", 1920, 1080, true},
        StageCase{"photo-12mp.jpg", 152, 112, true}, StageCase{"photo-12mp.png", 1920, 1080, true},
        StageCase{"photo-12mp.png", 517, 392, true}, StageCase{"photo-12mp.webp", 1920, 1080, true},
        StageCase{"photo-12mp.webp", 517, 392, true},
        // Lossless WebP is decoded whole into 32-bit pixels before it is converted: about
        // 7.5 bytes a pixel, more than a preview's 64 MiB for 12 megapixels.
        StageCase{"photo-12mp-lossless.webp", 1920, 1080, true}, StageCase{"photo-12mp-lossless.webp", 517, 392, false},
        // Coded at 8192 x 4320 while it declares 64 x 64: judged by what it really takes, more than
        // a 1080p stage allows and less than a 4K one.
        StageCase{"heic-coded-size-lie.heic", 1920, 1080, false},
        StageCase{"heic-coded-size-lie.heic", 3840, 2160, true}),
    [](const auto& info) {
      std::string name = std::string(info.param.picture) + "_" + std::to_string(info.param.stageWidth) + "x" +
                         std::to_string(info.param.stageHeight);
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace tavrel
#endif
