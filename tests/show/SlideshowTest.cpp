// Whole shows on the headless backend: the real driver, stage and pacing on the virtual clock,
// reading real picture and settings files from a folder of their own.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "writers/BmpWriter.h"
#include "platform/runtime/Timer.h"
#include "platform/system/ProfileFile.h"
#include "platform/system/Random.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "settings/SaverSetting.h"
#include "show/RunTavrelscreen.h"
#include "startup/Startup.h"
#include "support/PictureTestSupport.h"
#include "support/TestFolder.h"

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
    folder_ = fs::temp_directory_path() / ("tavrel-show-" + std::to_string(std::random_device{}()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    config_.emplace(test::kUserConfigVariable, (folder_ / "config").string());
  }
  void TearDown() override {
    driver_.reset();
    window_.reset();
    app_.reset();
    ResetSaverData();
    config_.reset();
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

  // How many rows of the screen hold a pixel that is not the picture's colour: the caption's.
  std::int32_t InkRows(Colour picture) const {
    const Bitmap& screen = window_->Surface();
    std::int32_t rows = 0;
    for (std::int32_t y = 0; y < screen.height(); ++y) {
      for (std::int32_t x = 0; x < screen.width(); ++x) {
        if (screen.pixel(x, y) != picture) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

  // What the show is at now, in one number: the screen, the generator's state, the style, the
  // progress and the picture's index.
  std::uint64_t ShowDigest() const {
    std::uint64_t digest = 1469598103934665603ull;
    const Bitmap& screen = window_->Surface();
    for (std::int32_t y = 0; y < screen.height(); ++y) {
      for (std::int32_t x = 0; x < 3 * screen.width(); ++x) digest = (digest ^ screen.row(y)[x]) * 1099511628211ull;
    }
    return digest ^ (std::uint64_t(RandomSeed()) << 24) ^ (std::uint64_t(driver_->Stage().Style()) << 16) ^
           (std::uint64_t(driver_->Stage().Progress()) << 8) ^ std::uint64_t(driver_->PictureIndex() + 1);
  }

  fs::path folder_;
  std::optional<test::ScopedEnv> config_;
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

TEST_F(SlideshowTest, APictureGoneBeforeItsTurnIsSkippedForTheNextOne) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Picture("c.bmp", kBlue);
  Load(kQuick + "\n[Caption]\nPosition=3\n", "a.bmp=1\nb.bmp=1\nc.bmp=1\n");
  fs::remove(Path("b.bmp"));  // deleted between listing and showing
  Run();
  app_->Advance(300);
  EXPECT_EQ(CentreOnScreen(), kRed);
  EXPECT_EQ(driver_->Preparation().CaptionText, "a");
  app_->Advance(1200);  // the next tick skips b and shows c in its place
  EXPECT_EQ(driver_->PictureIndex(), 2);
  EXPECT_EQ(driver_->Preparation().CaptionText, "c");
  EXPECT_EQ(CentreOnScreen(), kBlue);
  app_->Advance(1200);
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
}

// Entries that cannot be shown, of every kind, wherever they stand in the list: each is skipped
// in the same tick and the show goes on with the next picture; alone, they leave the stage on
// its colour and the driver tries again one interval later.
TEST_F(SlideshowTest, EntriesThatCannotBeShownAreSkippedWhereverTheyStand) {
  constexpr Colour kStage = MakeColour(0, 0, 128);
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Picture("r.bmp", kWhite);
  std::ofstream(Path("corrupt.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture after all";
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"a corrupt file", "corrupt.jpg=1\n"},
      {"an address", "http://example.com/x.jpg=1\n"},
      {"a resource entry", "(Resource) " + Path("r.bmp") + "=1\n"},
  };
  struct Place {
    std::string name;
    std::string before, after;    // good entries around the bad one
    std::vector<Colour> screens;  // the centre after each of the first ticks
  };
  const std::vector<Place> places = {
      {"first", "", "a.bmp=1\nb.bmp=1\n", {kRed, kGreen, kRed}},
      {"last", "a.bmp=1\nb.bmp=1\n", "", {kRed, kGreen, kRed}},
      {"alone", "", "", {kStage, kStage, kStage}},
  };
  const std::string set = kQuick + "BackgroundColor=" + std::to_string(kStage) + "\n";
  for (const auto& [kind, entry] : kinds) {
    for (const Place& place : places) {
      SCOPED_TRACE(kind + ", " + place.name);
      Load(set, place.before + entry + place.after);
      ASSERT_EQ(Settings().PictureList.size(), place.before.empty() && place.after.empty() ? 1u : 3u);
      Run();
      driver_->Stage().Invalidate();  // the window paints the stage when it is shown
      driver_->Stage().Update();
      app_->Advance(100);  // the first tick
      for (std::size_t tick = 0; tick < place.screens.size(); ++tick) {
        app_->Advance(50);  // ten steps of 1 ms are over
        EXPECT_EQ(CentreOnScreen(), place.screens[tick]) << "tick " << tick;
        EXPECT_FALSE(driver_->Stage().Busy());
        // Every tick arms the timer again: through OnComplete, or for the next pass.
        EXPECT_TRUE(driver_->SlideTimer().Enabled());
        EXPECT_EQ(driver_->SlideTimer().Interval(), 1000u);
        app_->Advance(1000 - 50);
      }
      driver_.reset();
      ResetSaverData();
    }
  }
}

// A picture refused by the stage's memory budget (a HEIF file whose coded picture is far larger
// than the size it declares) is skipped in its own tick like any unreadable entry, and named once
// with the reason, however often the list comes round to it.
TEST_F(SlideshowTest, ARefusedPictureIsSkippedInItsTickAndNamedOnce) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  fs::copy_file(test::PictureFixture("heic-coded-size-lie.heic"), Path("big.heic"));
  Load(kQuick, "a.bmp=1\nbig.heic=1\nb.bmp=1\n");
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "prepared ahead" : "prepared at the tick");
    Run();
    driver_->SetPrepareAhead(ahead);
    std::vector<std::string> said;
    driver_->OnPictureRefused = [&](TRunTavrelscreen&, const std::string& why) { said.push_back(why); };
    app_->Advance(150);  // the first tick, and its ten steps of 1 ms
    EXPECT_EQ(CentreOnScreen(), kRed);
    for (const Colour expected : {kGreen, kRed, kGreen, kRed}) {
      app_->Advance(1000);  // one interval: the next tick skips the refused picture at once
      EXPECT_EQ(CentreOnScreen(), expected);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("big.heic"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("budget"), std::string::npos) << said[0];
  }
}

TEST_F(SlideshowTest, ASplashThatCannotBeReadIsSkippedForTheFirstPicture) {
  std::ofstream(Path("splash.jpg"), std::ios::binary) << "\xFF\xD8 broken";
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load(kQuick + "ShowSplash=1\nSplashImage=splash.jpg\n", "a.bmp=1\nb.bmp=1\n");
  Run();
  app_->Advance(150);  // the first tick shows the first picture instead, through a transition
  EXPECT_FALSE(driver_->SplashPending());
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
  EXPECT_NE(driver_->Stage().Style(), 0);
  app_->Advance(1000);
  EXPECT_EQ(driver_->PictureIndex(), 1);
  EXPECT_EQ(CentreOnScreen(), kGreen);
}

TEST_F(SlideshowTest, CaptionsAreSizedForTheMonitorTheWindowIsOn) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load(kQuick, "a.bmp=1\nb.bmp=1\n", "[Caption]\nPosition=1\nFontSize=9\n[captions]\na.bmp=Hello\nb.bmp=Hello\n");
  Run();
  app_->Advance(150);
  ASSERT_EQ(CentreOnScreen(), kRed);
  EXPECT_EQ(driver_->Preparation().CaptionFont.DotsPerInch, 96);
  const std::int32_t plain = InkRows(kRed);
  // The window moves to a monitor at 200 %: the next picture's caption is twice as tall in
  // pixels, the same points to the eye.
  window_->SetDotsPerInch(192);
  NextPicture();
  ASSERT_EQ(CentreOnScreen(), kGreen);
  EXPECT_EQ(driver_->Preparation().CaptionFont.DotsPerInch, 192);
  EXPECT_EQ(driver_->Preparation().CaptionFont.Size, 9);
  EXPECT_GT(plain, 5);
  EXPECT_NEAR(InkRows(kGreen), 2 * plain, 3);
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
    EXPECT_EQ(driver_->Preparation().CaptionText, c.beach) << c.caption;
    app_->Advance(1200);
    EXPECT_EQ(driver_->Preparation().CaptionText, c.hills) << c.caption;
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

#ifndef _WIN32  // a named pipe in a folder is a POSIX thing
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
  EXPECT_EQ(driver_->Preparation().BackFill, 0);  // the background pipe was not read
  for (int ms = 0; ms < 60000 && driver_->PictureIndex() < 0; ++ms) app_->Advance(1);
  NextPicture();
  EXPECT_EQ(driver_->PictureIndex(), 0);
  EXPECT_EQ(CentreOnScreen(), kRed);
  for (int ms = 0; ms < 60000 && driver_->PictureIndex() < 2; ++ms) app_->Advance(1);
  NextPicture();
  EXPECT_EQ(CentreOnScreen(), kBlue);
}
#endif

TEST_F(SlideshowTest, BackgroundPictureFillsBehindASmallPictureButNotInThePreview) {
  Picture("bg.bmp", kBlue, 8, 8);
  Picture("small.bmp", kRed, 40, 30);
  const std::string set =
      kQuick + "Back_Mode_UseColor=0\nBack_Image_UseTiled=1\nBack_Image_Filename=" + Path("bg.bmp") + "\n";
  for (bool preview : {false, true}) {
    Load(set, "small.bmp=1\n");
    Run(preview);
    EXPECT_EQ(driver_->Preparation().BackFill, preview ? 0 : 1);
    EXPECT_EQ(driver_->Preparation().PreviewPadding, preview);
    app_->Advance(300);
    EXPECT_EQ(CentreOnScreen(), kRed);
    EXPECT_EQ(window_->Surface().pixel(2, 2), preview ? 0u : kBlue);
    driver_.reset();
    ResetSaverData();
  }
}

// Every path the show opens is taken as the catalogue takes it: "\\" and "/" both separate folders,
// and a drive is dropped, the name then found beside the program or in the install folder.
TEST_F(SlideshowTest, PathFormsReachTheScreenAsTheCatalogueReadsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> pictureFiles;  // made red, 40 x 30, relative to the folder
    std::string pictureEntry;               // the [Pictures] key; "{}" stands for the folder
    std::string backImage;                  // Back_Image_Filename; "{}" stands for the folder
    std::string backFile;                   // made blue, 8 x 8, when not empty
  } cases[] = {
      {"a drive path, found beside the program", {"y.bmp"}, "C:\\x\\y.bmp", "", ""},
      {"a relative path with backslashes", {"sub/y.bmp"}, "sub\\y.bmp", "", ""},
      {"an absolute folder ending in a backslash", {"dir/y.bmp"}, "{}dir\\", "", ""},
#ifndef _WIN32  // the install folder comes from the registry stand-in file, a POSIX thing
      {"a background beside the install folder",
       {"y.bmp"},
       "y.bmp",
       "background\\sky.bmp",
       "builder/background/sky.bmp"},
#endif
      {"a background with a drive, found beside the program", {"y.bmp"}, "y.bmp", "C:\\Art\\sky.bmp", "sky.bmp"},
      {"a background by a Windows path to this folder", {"y.bmp"}, "y.bmp", "{}art\\sky.bmp", "art/sky.bmp"},
  };
  const fs::path before = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config/tavrel");
    std::ofstream(Path("config/tavrel/registry.ini"))
        << "[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\saver]\n@=" << Path("builder") << "\n";
    for (const std::string& file : c.pictureFiles) {
      fs::create_directories((folder_ / file).parent_path());
      Picture(file, kRed, 40, 30);
    }
    if (!c.backFile.empty()) {
      fs::create_directories((folder_ / c.backFile).parent_path());
      Picture(c.backFile, kBlue, 8, 8);
    }
    const auto expand = [&](std::string text) {
      if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, folder_.string() + "/");
      return text;
    };
    fs::current_path(folder_);  // relative entries are taken from the current folder
    std::string set = kQuick;
    if (!c.backImage.empty())
      set += "Back_Mode_UseColor=0\nBack_Image_UseTiled=1\nBack_Image_Filename=" + expand(c.backImage) + "\n";
    Load(set, expand(c.pictureEntry) + "=1\n");
    ASSERT_EQ(Settings().PictureList.size(), 1u);
    Run();
    NextPicture();
    fs::current_path(before);
    EXPECT_EQ(CentreOnScreen(), kRed);
    EXPECT_EQ(driver_->Preparation().BackFill, c.backFile.empty() ? 0 : 1);
    if (!c.backFile.empty()) {
      EXPECT_EQ(window_->Surface().pixel(2, 2), kBlue);
    }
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

// The next picture is read while the current one is on screen: with a reader that takes 1.5 s
// (of virtual time) the transition still starts exactly when the interval ends; preparing at the
// tick, it starts 1.5 s late. A reader slower than the interval is waited for, not skipped.
TEST_F(SlideshowTest, TheNextPictureIsPreparedDuringTheIntervalSoItsTransitionStartsOnTime) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Picture("c.bmp", kBlue);
  struct Case {
    bool ahead;
    std::uint32_t readMs;
    std::uint64_t lateMs;  // after the interval, for the second and third picture
  };
  for (const Case& c : std::vector<Case>{{true, 1500, 0}, {false, 1500, 1500}, {true, 3000, 1000}}) {
    SCOPED_TRACE(::testing::Message() << "ahead " << c.ahead << ", reading " << c.readMs << " ms");
    Load("EffectSpeed2=1\nImageInterval=2\nRandomImage=0\n", "a.bmp=1\nb.bmp=1\nc.bmp=1\n");
    Run();
    driver_->SetPrepareAhead(c.ahead);
    std::vector<std::uint64_t> reads, starts, ends;
    driver_->BeforeReading = [&](const std::string&) {
      reads.push_back(app_->Elapsed());
      app_->Sleep(c.readMs);
    };
    driver_->Stage().OnProgress = [&](TTavrelscreen& stage) {
      if (stage.Progress() == 10) starts.push_back(app_->Elapsed());  // the first step
      if (stage.Progress() == 100) ends.push_back(app_->Elapsed());
    };
    std::vector<std::int32_t> indices;
    for (int i = 0; i < 3; ++i) {
      NextPicture();
      indices.push_back(driver_->PictureIndex());
    }
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));  // none skipped
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_EQ(ends.size(), 3u);
    ASSERT_GE(reads.size(), 3u);  // ahead, the fourth picture is being read already
    for (std::size_t k = 1; k < 3; ++k) {
      EXPECT_EQ(starts[k] - ends[k - 1], 2000 + c.lateMs) << "picture " << k;
      // Ahead, the reading begins as the previous transition ends; else when the interval does.
      EXPECT_EQ(reads[k] - ends[k - 1], c.ahead ? 0u : 2000u) << "picture " << k;
    }
    driver_.reset();
    ResetSaverData();
  }
}

// A tick that comes while its picture is still being read does not wait for it on the main
// thread: input and timers are served meanwhile (a key ends the show at once), and the
// transition starts as soon as the picture is ready.
TEST_F(SlideshowTest, ATickWaitingForItsPictureLeavesTheMainThreadFree) {
  Picture("a.bmp", kRed);
  Picture("b.bmp", kGreen);
  Load("EffectSpeed2=1\nImageInterval=2\nRandomImage=0\n", "a.bmp=1\nb.bmp=1\n");
  Run();
  std::uint64_t readEnds = 0;
  driver_->BeforeReading = [&](const std::string& name) {
    if (name.find("b.bmp") == std::string::npos) return;
    app_->Sleep(3000);
    readEnds = app_->Elapsed();
  };
  std::vector<std::uint64_t> starts;
  driver_->Stage().OnProgress = [&](TTavrelscreen& stage) {
    if (stage.Progress() == 10) starts.push_back(app_->Elapsed());
  };
  NextPicture();  // a, whose end starts reading b (3 s) while its 2 s interval runs
  const std::uint64_t shown = app_->Elapsed();
  std::uint64_t served = 0;
  Timer probe(*app_);
  probe.SetInterval(2500);  // after b's tick, before b has been read
  probe.OnTimer = [&](Timer& t) {
    served = app_->Elapsed();
    t.SetEnabled(false);
  };
  probe.SetEnabled(true);
  NextPicture();
  EXPECT_EQ(served, shown + 2500);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_GE(starts[1], readEnds);
  EXPECT_EQ(CentreOnScreen(), kGreen);
}

// Preparing ahead only moves the work earlier: with placement and styles at random, captions,
// and the stage resized or a caption changed while the next picture waits, the show is the same
// frame for frame, the generator's state included.
TEST_F(SlideshowTest, PreparingAheadShowsExactlyWhatPreparingAtTheTickShows) {
  Picture("a.bmp", kRed, 60, 40);
  Picture("b.bmp", kGreen, 320, 240);
  Picture("c.bmp", kBlue, 50, 90);
  struct Trace {
    std::vector<std::uint64_t> frames;  // per 10 ms: a digest of the screen and the driver
    Rect fitted;
    std::string caption;
  };
  enum class Change { None, Resize, Caption };
  const auto run = [&](bool ahead, Change change) {
    Load("EffectSpeed2=2\nImageInterval=1\nRandomImage=0\nRandomPosition=1\n", "a.bmp=1\nb.bmp=1\nc.bmp=1\n",
         "[Caption]\nPosition=1\nFontName=DejaVu Sans\nFontSize=9\n");
    SetRandomSeed(12345);
    Run();
    driver_->SetPrepareAhead(ahead);
    Trace trace;
    for (int step = 0; step < 500; ++step) {
      app_->Advance(10);
      if (step == 60) {  // the first transition is over; the second picture waits for its tick
        if (change == Change::Resize) window_->Resize(kW - 40, kH - 30);
        if (change == Change::Caption) SettingsFile().WriteString("captions", "b.bmp", "Hills");
      }
      trace.frames.push_back(ShowDigest());
    }
    trace.fitted = driver_->FittedRect();
    trace.caption = driver_->Preparation().CaptionText;
    driver_.reset();
    ResetSaverData();
    return trace;
  };
  const Trace unchanged = run(false, Change::None);
  for (Change change : {Change::None, Change::Resize, Change::Caption}) {
    SCOPED_TRACE(static_cast<int>(change));
    const Trace atTick = change == Change::None ? unchanged : run(false, change), ahead = run(true, change);
    EXPECT_EQ(ahead.frames, atTick.frames);
    EXPECT_EQ(ahead.fitted, atTick.fitted);
    EXPECT_EQ(ahead.caption, atTick.caption);
    // The change shows: the picture prepared before it was not used.
    if (change != Change::None) {
      EXPECT_NE(ahead.frames, unchanged.frames);
    }
  }
}

// A picture prepared ahead of its tick under what no longer holds at the tick (the stage's size,
// the picture's caption, a setting of preparation applied again meanwhile) is prepared again at
// its tick: the show is then frame for frame what preparing at the tick shows, and the change shows.
TEST_F(SlideshowTest, AChangeOfWhatPicturesArePreparedWithIsPreparedAgainAtTheTick) {
  Picture("a.bmp", kRed, 60, 40);
  Picture("b.bmp", kGreen, 200, 90);  // larger than the stage: shrunk, or cropped
  WriteBmpFile(Path("sky.bmp"), test::CoordinatePicture(6, 4));
  WriteBmpFile(Path("sea.bmp"), test::CoordinatePicture(3, 5));
  const std::string set =
      "EffectSpeed2=2\nImageInterval=1\nRandomImage=0\nBack_Image_UseTiled=1\nBack_Image_Filename=" + Path("sky.bmp") +
      "\n";
  const std::string font = "FontName=DejaVu Sans\nFontSize=9\nX=10\nY=10\n";
  struct Case {
    const char* what;
    std::string set;                              // settings lines added to `set`
    std::string position;                         // of the caption
    std::function<void(TSaverSetting&)> setting;  // applied again with the change
    std::function<void()> other;                  // or another change
  };
  const auto apply = [&](const std::function<void(TSaverSetting&)>& change) {
    change(Settings());
    driver_->ApplySettings();
  };
  const std::vector<Case> cases = {
      {"nothing", "", "1", nullptr, nullptr},
      {"the stage resized", "", "1", nullptr, [&] { window_->Resize(kW - 40, kH - 30); }},
      {"a caption written for the picture", "", "1", nullptr,
       [&] { SettingsFile().WriteString("captions", "b.bmp", "Hills"); }},
      {"BackgroundColor", "", "1", [](TSaverSetting& s) { s.BackgroundColor = kBlue; }, nullptr},
      {"ImageSize", "", "1", [](TSaverSetting& s) { s.ImageSize = 1; }, nullptr},
      {"Position", "", "1", [](TSaverSetting& s) { s.Position = 4; }, nullptr},
      {"X", "", "5", [](TSaverSetting& s) { s.X = 50; }, nullptr},
      {"Y", "", "5", [](TSaverSetting& s) { s.Y = 60; }, nullptr},
      {"FontName", "", "1", [](TSaverSetting& s) { s.FontName = "DejaVu Serif"; }, nullptr},
      {"FontSize", "", "1", [](TSaverSetting& s) { s.FontSize = 14; }, nullptr},
      {"FontColor", "", "1", [](TSaverSetting& s) { s.FontColor = kRed; }, nullptr},
      {"FontBold", "", "1", [](TSaverSetting& s) { s.FontBold = true; }, nullptr},
      {"FontItalic", "", "1", [](TSaverSetting& s) { s.FontItalic = true; }, nullptr},
      {"FontUnderline", "", "1", [](TSaverSetting& s) { s.FontUnderline = true; }, nullptr},
      {"FontStrikeout", "", "1", [](TSaverSetting& s) { s.FontStrikeout = true; }, nullptr},
      {"ForceHide", "", "1", [](TSaverSetting& s) { s.ForceHide = true; }, nullptr},
      {"Back_Mode_UseColor", "", "1", [](TSaverSetting& s) { s.Back_Mode_UseColor = false; }, nullptr},
      {"Back_Image_UseTiled", "Back_Mode_UseColor=0\n", "1", [](TSaverSetting& s) { s.Back_Image_UseTiled = false; },
       nullptr},
      {"Back_Image_Filename", "Back_Mode_UseColor=0\n", "1",
       [&](TSaverSetting& s) { s.Back_Image_Filename = Path("sea.bmp"); }, nullptr},
  };
  struct Trace {
    std::vector<std::uint64_t> frames;    // per 10 ms
    std::vector<std::uint64_t> readsOfB;  // when b.bmp was read
  };
  const auto run = [&](const Case& c, bool ahead, bool change) {
    Load(set + c.set, "a.bmp=1\nb.bmp=1\n", "[Caption]\nPosition=" + c.position + "\n" + font);
    SetRandomSeed(12345);
    Run();
    driver_->SetPrepareAhead(ahead);
    Trace trace;
    driver_->BeforeReading = [&](const std::string& name) {
      if (name.find("b.bmp") != std::string::npos) trace.readsOfB.push_back(app_->Elapsed());
    };
    for (int step = 0; step < 200; ++step) {
      app_->Advance(10);
      if (step == 60 && change) {  // the first transition is over; b waits for its tick
        if (c.setting) apply(c.setting);
        if (c.other) c.other();
      }
      trace.frames.push_back(ShowDigest());
    }
    driver_.reset();
    ResetSaverData();
    return trace;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Trace unchanged = run(c, true, false), atTick = run(c, false, true), ahead = run(c, true, true);
    EXPECT_EQ(ahead.frames, atTick.frames);
    ASSERT_FALSE(atTick.readsOfB.empty());
    if (!c.setting && !c.other) {
      EXPECT_EQ(ahead.readsOfB.size(), 1u);  // read once, as the first transition ended
      continue;
    }
    EXPECT_NE(ahead.frames, unchanged.frames);  // the change shows
    // Read as the first transition ended, then again at its tick.
    EXPECT_EQ(ahead.readsOfB.size(), 2u);
    if (ahead.readsOfB.size() == 2) {
      EXPECT_EQ(ahead.readsOfB[1], atTick.readsOfB[0]);
    }
  }
}

}  // namespace
}  // namespace tavrel
