// Whole shows on the headless backend: the real driver, stage and pacing on the virtual clock,
// reading real picture and settings files from a folder of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/BmpFile.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "settings/SaverSetting.h"
#include "show/RunTavrelscreen.h"
#include "startup/Startup.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kGreen = MakeColour(0, 255, 0);
constexpr Colour kBlue = MakeColour(0, 0, 255);
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr std::int32_t kW = 160, kH = 120;

class SlideshowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tavrel-show-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  void TearDown() override {
    driver_.reset();
    window_.reset();
    app_.reset();
    ResetSaverData();
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void Picture(const std::string& name, Colour c, std::int32_t w = kW, std::int32_t h = kH) {
    WriteBmpFile(Path(name), Bitmap(w, h, c));
  }

  // Writes the settings file of a saver named "saver" in the folder and loads it as start-up does.
  void Load(const std::string& set, const std::string& pictures, const std::string& extra = "") {
    std::ofstream(Path("saver.002")) << "[Set]\n" << set << "\n[Pictures]\n" << pictures << "\n" << extra;
    LoadSaverDataFor(Path("saver"));
  }

  void Run(bool preview = false) {
    driver_.reset();
    window_.reset();
    app_.reset();
    app_ = std::make_unique<VirtualApplication>();
    window_ = std::make_unique<HeadlessWindow>(kW, kH);
    driver_ = std::make_unique<TRunTavrelscreen>(*window_, *app_, preview);
  }

  // Moves the clock on until the next transition has started and ended (or 60 s have passed).
  void NextPicture() {
    for (int ms = 0; ms < 60000 && !driver_->Stage().Busy(); ++ms) app_->Advance(1);
    for (int ms = 0; ms < 60000 && driver_->Stage().Busy(); ++ms) app_->Advance(1);
  }

  Colour CentreOnScreen() const { return window_->Surface().pixel(kW / 2, kH / 2); }

  fs::path folder_;
  std::unique_ptr<VirtualApplication> app_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<TRunTavrelscreen> driver_;
};

// Fast transitions (10 steps of 1 ms) and one second between pictures.
const std::string kQuick = "EffectSpeed2=1\nImageInterval=1\nRandomImage=0\n";

TEST_F(SlideshowTest, ListOrderWrapsAroundAndEachPictureReachesTheScreen) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Picture("c.bmp", kBlue);
  Load(kQuick, "a.bmp=1\nb.bmp=1\nc.bmp=1\n");
  Run();
  EXPECT_EQ(CentreOnScreen(), 0u);  // nothing before the first tick

  const std::vector<std::pair<std::int32_t, Colour>> expected = {{0, kRed}, {1, kGreen}, {2, kBlue}, {0, kRed}};
  for (const auto& [index, colour] : expected) {
    NextPicture();
    EXPECT_EQ(driver_->PictureIndex(), index);
    EXPECT_EQ(CentreOnScreen(), colour) << "picture " << index;
  }
}

TEST_F(SlideshowTest, ShuffleKeepsTheOnlyPictureAndAlternatesBetweenTwo) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load("EffectSpeed2=1\nImageInterval=1\nRandomImage=1\n", "a.bmp=1\n");
  Run();
  for (int i = 0; i < 4; ++i) {
    NextPicture();
    EXPECT_EQ(driver_->PictureIndex(), 0);
  }
  driver_.reset();
  ResetSaverData();

  Load("EffectSpeed2=1\nImageInterval=1\nRandomImage=1\n", "a.bmp=1\nb.bmp=1\n");
  Run();
  std::int32_t last = -1;
  for (int i = 0; i < 8; ++i) {
    NextPicture();
    EXPECT_NE(driver_->PictureIndex(), last) << "tick " << i;
    last = driver_->PictureIndex();
  }
}

TEST_F(SlideshowTest, SplashShowsAtOnceAndTheFirstPictureFollowsAfterTheInterval) {
  Picture("splash.bmp", kWhite);
  Picture("a.bmp", kRed);
  Load("EffectSpeed2=5\nImageInterval=2\nRandomImage=0\nShowSplash=1\nSplashImage=splash.bmp\n", "a.bmp=1\n");
  Run();
  app_->Advance(100);  // the first tick: style 0 shows the splash in one frame
  EXPECT_EQ(CentreOnScreen(), kWhite);
  EXPECT_EQ(driver_->CurrentPicture(), "");
  EXPECT_FALSE(driver_->SplashPending());
  app_->Advance(1999);
  EXPECT_EQ(CentreOnScreen(), kWhite);
  EXPECT_EQ(driver_->PictureIndex(), -1);
  app_->Advance(1);  // ImageInterval seconds after the splash
  EXPECT_EQ(driver_->PictureIndex(), 0);
  app_->Advance(100 * 30 + 100);  // 100 steps of 30 ms at the slowest speed
  EXPECT_EQ(CentreOnScreen(), kRed);
}

TEST_F(SlideshowTest, IntervalZeroStaysOnTheFirstPicture) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load("EffectSpeed2=1\nImageInterval=0\nRandomImage=0\n", "a.bmp=1\nb.bmp=1\n");
  Run();
  app_->Advance(60 * 1000);
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
}

TEST_F(SlideshowTest, EmptyListShowsTheStageColourAndStartsNothing) {
  Load(kQuick + "BackgroundColor=255\n", "");
  Run();
  app_->Advance(10 * 1000);
  EXPECT_EQ(driver_->PictureIndex(), -1);
  EXPECT_FALSE(driver_->SlideTimer().Enabled());
  EXPECT_FALSE(driver_->Stage().Busy());
}

TEST_F(SlideshowTest, APictureGoneBeforeItsTurnLeavesThePreviousOneAndTheShowGoesOn) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Picture("c.bmp", kBlue);
  Load(kQuick + "\n[Caption]\nPosition=3\n", "a.bmp=1\nb.bmp=1\nc.bmp=1\n");
  fs::remove(Path("b.bmp"));  // deleted between listing and showing
  Run();
  app_->Advance(300);
  EXPECT_EQ(CentreOnScreen(), kRed);
  EXPECT_EQ(driver_->Stage().CaptionText, "a");
  app_->Advance(1200);
  EXPECT_EQ(driver_->PictureIndex(), 1);
  EXPECT_EQ(driver_->Stage().CaptionText, "a");  // the caption is not changed either
  app_->Advance(1200);
  EXPECT_EQ(driver_->PictureIndex(), 2);
  EXPECT_EQ(CentreOnScreen(), kBlue);
}

TEST_F(SlideshowTest, CaptionsComeFromTheCaptionsSectionOrTheFileName) {
  Picture("beach.bmp", kRed);
  Picture("hills.bmp", kGreen);
  struct Case {
    std::string caption;  // settings lines
    bool preview;
    std::string beach, hills;
  };
  const std::vector<Case> cases = {
      {"[Caption]\nPosition=1\n[captions]\nbeach.bmp=At the sea\n", false, "At the sea", "hills"},
      {"[Caption]\nPosition=1\nForceHide=1\n[captions]\nbeach.bmp=At the sea\n", false, "", ""},
      {"[Caption]\nPosition=0\n", false, "", ""},
      {"[Caption]\nPosition=1\n", true, "", ""},  // the preview writes no captions
  };
  for (const Case& c : cases) {
    Load(kQuick, "beach.bmp=1\nhills.bmp=1\n", c.caption);
    Run(c.preview);
    app_->Advance(150);
    EXPECT_EQ(driver_->Stage().CaptionText, c.beach) << c.caption;
    app_->Advance(1200);
    EXPECT_EQ(driver_->Stage().CaptionText, c.hills) << c.caption;
    driver_.reset();
    ResetSaverData();
  }
}

TEST_F(SlideshowTest, ScrambledPicturesAreShownAndTheTemporaryFileIsGone) {
  Picture("plain.bmp", kGreen);
  std::ifstream in(Path("plain.bmp"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  for (char& b : bytes) b = static_cast<char>(~b);
  std::ofstream(Path("secret.bmp"), std::ios::binary) << bytes;
  Load(kQuick + "ImageEncrypt=1\n", "secret.bmp=1\n");
  Run();
  app_->Advance(300);
  EXPECT_EQ(CentreOnScreen(), kGreen);
  EXPECT_FALSE(fs::exists(Path("tempimagefile.bmp")));
}

TEST_F(SlideshowTest, SpeedTableSetsStepAndDelay) {
  struct Case {
    int speed;
    std::uint16_t step, delay;
  };
  for (const Case& c :
       std::vector<Case>{{1, 10, 1}, {2, 6, 20}, {3, 4, 30}, {4, 2, 30}, {5, 1, 30}, {9, 4, 30}, {0, 4, 30}}) {
    Load("EffectSpeed2=" + std::to_string(c.speed) + "\n", "");
    Run();
    EXPECT_EQ(driver_->Stage().Step(), c.step) << c.speed;
    EXPECT_EQ(driver_->Stage().Delay(), c.delay) << c.speed;
    driver_.reset();
    ResetSaverData();
  }
}

TEST_F(SlideshowTest, StylesAreDrawnFromTheEnabledSetOrZeroWhenItIsEmpty) {
  Picture("a.bmp", kRed);
  std::string onlyFortyTwo = "[Transitions]\n";
  for (int s = 0; s < 128; ++s) {
    if (s != 42) onlyFortyTwo += std::to_string(3 * s) + "=0\n";
  }
  Load(kQuick, "a.bmp=1\n", onlyFortyTwo);
  Run();
  for (int i = 0; i < 5; ++i) {
    NextPicture();
    EXPECT_EQ(driver_->Stage().Style(), 42);
  }
  driver_.reset();
  ResetSaverData();

  Load(kQuick, "a.bmp=1\n", onlyFortyTwo + std::to_string(3 * 42) + "=0\n");
  Run();
  app_->Advance(300);
  EXPECT_EQ(driver_->Stage().Style(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
}

TEST_F(SlideshowTest, PipesNamedLikePicturesAreSkippedLikeMissingFiles) {
  // Opening a pipe that no one writes would wait forever on the main thread; on the virtual
  // clock a wait would hang this test instead of letting the show go on.
  Picture("a.bmp", kRed);
  Picture("c.bmp", kBlue);
  for (const char* pipe : {"splash.bmp", "bg.bmp", "b.bmp"}) ASSERT_EQ(::mkfifo(Path(pipe).c_str(), 0600), 0);
  Load(kQuick + "ShowSplash=1\nSplashImage=splash.bmp\nBack_Mode_UseColor=0\nBack_Image_Filename=" + Path("bg.bmp") +
           "\n",
       "a.bmp=1\nb.bmp=1\nc.bmp=1\n");
  Run();
  EXPECT_EQ(driver_->Stage().BackFill, 0);  // the background pipe was not read
  for (int ms = 0; ms < 60000 && driver_->PictureIndex() < 0; ++ms) app_->Advance(1);
  NextPicture();
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
  for (int ms = 0; ms < 60000 && driver_->PictureIndex() < 2; ++ms) app_->Advance(1);
  NextPicture();
  EXPECT_EQ(CentreOnScreen(), kBlue);
}

TEST_F(SlideshowTest, BackgroundPictureFillsBehindASmallPictureButNotInThePreview) {
  Picture("bg.bmp", kBlue, 8, 8);
  Picture("small.bmp", kRed, 40, 30);
  const std::string set =
      kQuick + "Back_Mode_UseColor=0\nBack_Image_UseTiled=1\nBack_Image_Filename=" + Path("bg.bmp") + "\n";
  for (bool preview : {false, true}) {
    Load(set, "small.bmp=1\n");
    Run(preview);
    EXPECT_EQ(driver_->Stage().BackFill, preview ? 0 : 1);
    EXPECT_EQ(driver_->Stage().PreviewPadding, preview);
    app_->Advance(300);
    EXPECT_EQ(CentreOnScreen(), kRed);
    EXPECT_EQ(window_->Surface().pixel(2, 2), preview ? 0u : kBlue);
    driver_.reset();
    ResetSaverData();
  }
}

TEST_F(SlideshowTest, ClosingDuringAThreadedTransitionStopsItWithoutRearmingTheTimer) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load("EffectSpeed2=5\nImageInterval=1\nRandomImage=0\n", "a.bmp=1\nb.bmp=1\n");
  Run();
  app_->Advance(100 + 15 * 30);  // in the middle of the first transition
  ASSERT_TRUE(driver_->Stage().Busy());
  const std::uint8_t progress = driver_->Stage().Progress();
  EXPECT_GT(progress, 0);
  EXPECT_LT(progress, 100);
  driver_->Stage().Stop();
  driver_->SlideTimer().SetEnabled(false);
  EXPECT_FALSE(driver_->Stage().Busy());
  EXPECT_EQ(driver_->Stage().AnimateThread(), nullptr);
  app_->Advance(10 * 1000);
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(driver_->Stage().Progress(), progress);
}

}  // namespace
}  // namespace tavrel
