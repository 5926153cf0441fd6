// Shows on several monitors: one real driver and stage per headless window, all on one virtual
// clock, sharing what they show through one PicturesOnShow.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "writers/BmpWriter.h"
#include "show/MonitorPlan.h"
#include "show/RunTavrelscreen.h"
#include "support/PictureTestSupport.h"
#include "support/SaverFixture.h"

namespace tavrel {
namespace {

constexpr std::int32_t kW = 64, kH = 48;

class MonitorShowTest : public test::SaverFixture {
 protected:
  ~MonitorShowTest() override { Reset(); }

  // Settings with `pictures` pictures of distinct colours, fast transitions (10 steps of 1 ms)
  // and one second between pictures.
  void LoadPictures(std::size_t pictures, bool random, const std::string& more = "") {
    std::string list;
    for (std::size_t i = 0; i < pictures; ++i) {
      const std::string name = "p" + std::to_string(i) + ".bmp";
      WriteBmpFile(folder_ / name, Bitmap(kW, kH, MakeColour(static_cast<std::uint8_t>(20 + 40 * i), 0, 0)));
      list += name + "=1\n";
    }
    Load("[Set]\nEffectSpeed2=1\nImageInterval=1\nRandomImage=" + std::string(random ? "1" : "0") + "\n" + more +
         "\n[Pictures]\n" + list);
  }

  void Reset() {
    drivers_.clear();
    windows_.clear();
    app_.reset();
  }

  // A show on `monitors` monitors, each started as the show's sequence starts it.
  void Show(std::size_t monitors, MonitorChoice choice) {
    Reset();
    app_ = std::make_unique<VirtualApplication>();
    shared_ = std::make_shared<PicturesOnShow>(choice);
    for (std::size_t k = 0; k < monitors; ++k) {
      windows_.push_back(std::make_unique<HeadlessWindow>(kW, kH));
      drivers_.push_back(std::make_unique<TRunTavrelscreen>(*windows_.back(), *app_, false));
      TRunTavrelscreen& driver = *drivers_.back();
      driver.SetMonitorStart(StartOfMonitor(k, monitors, driver.ShowPeriodMs(), choice));
      driver.SetPicturesOnShow(shared_, k);
    }
    starts_.assign(monitors, {});
    shown_.assign(monitors, {});
  }

  // Moves the clock on one millisecond at a time for `ms`, noting when each monitor's transitions
  // start and which entries they show, and counting the moments two monitors show one entry.
  int RunWatching(std::uint32_t ms) {
    int same = 0;
    for (std::uint32_t t = 0; t < ms; ++t) {
      std::vector<bool> wasBusy;
      for (const auto& driver : drivers_) wasBusy.push_back(driver->Stage().Busy());
      app_->Advance(1);
      std::set<std::int32_t> onShow;
      for (std::size_t k = 0; k < drivers_.size(); ++k) {
        TRunTavrelscreen& driver = *drivers_[k];
        if (driver.Stage().Busy() && !wasBusy[k]) {
          starts_[k].push_back(app_->Elapsed());
          shown_[k].push_back(driver.PictureIndex());
        }
        if (driver.PictureIndex() < 0) continue;
        if (!onShow.insert(driver.PictureIndex()).second) ++same;
      }
    }
    return same;
  }

  std::unique_ptr<VirtualApplication> app_;
  std::shared_ptr<PicturesOnShow> shared_;
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  std::vector<std::unique_ptr<TRunTavrelscreen>> drivers_;
  std::vector<std::vector<std::uint64_t>> starts_;  // per monitor, when each transition started
  std::vector<std::vector<std::int32_t>> shown_;    // per monitor, the entry of each transition
};

TEST_F(MonitorShowTest, ListOrderMonitorsKeepTheirDistanceAndTakeTurns) {
  LoadPictures(3, false);
  Show(2, MonitorChoice::OwnPictures);
  const std::uint32_t period = drivers_[0]->ShowPeriodMs();
  ASSERT_EQ(period, 1000u + 9u);  // 10 steps of 1 ms, the first at once
  EXPECT_EQ(RunWatching(6000), 0) << "two monitors showed one picture at once";

  // The main monitor from the first entry; the second one entry before it, round the list.
  EXPECT_EQ(shown_[0], (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(shown_[1], (std::vector<std::int32_t>{2, 0, 1, 2, 0, 1}));
  // The first ticks: 100 ms, and half a round later; then the monitors take turns.
  ASSERT_GE(starts_[1].size(), 4u);
  EXPECT_EQ(starts_[0][0], 100u);
  EXPECT_EQ(starts_[1][0], 100u + period / 2);
  for (std::size_t i = 0; i + 1 < starts_[0].size() && i < starts_[1].size(); ++i) {
    EXPECT_GT(starts_[1][i], starts_[0][i]) << i;
    EXPECT_LT(starts_[1][i], starts_[0][i + 1]) << i;
  }
  // Each monitor's own screen shows its own picture.
  EXPECT_NE(windows_[0]->Surface().pixel(kW / 2, kH / 2), windows_[1]->Surface().pixel(kW / 2, kH / 2));
}

// A monitor whose pictures are sometimes ready late (a loaded machine) keeps its turn: its
// intervals are shortened after a late start, so it neither runs its transitions together with the
// other monitor's nor comes to the picture the other shows.
TEST_F(MonitorShowTest, AMonitorThatStartsLateNowAndThenKeepsItsTurn) {
  LoadPictures(3, false);
  Show(2, MonitorChoice::OwnPictures);
  int reads = 0;
  drivers_[1]->BeforeReading = [&](const std::string&) {
    if (++reads % 2 == 0) app_->Sleep(1100);  // ready 100 ms after its tick was due
  };
  EXPECT_EQ(RunWatching(60000), 0) << "two monitors showed one picture at once";
  ASSERT_GE(starts_[1].size(), 40u);
  const std::uint64_t half = drivers_[0]->ShowPeriodMs() / 2;
  for (std::uint64_t start : starts_[1]) {
    std::uint64_t nearest = ~0ull;
    for (std::uint64_t other : starts_[0]) nearest = std::min(nearest, start > other ? start - other : other - start);
    EXPECT_GT(nearest, half - 150) << "a transition at " << start << " ms";
  }
}

TEST_F(MonitorShowTest, ThreeMonitorsInListOrderWithOneEntryMoreThanMonitors) {
  LoadPictures(4, false);
  Show(3, MonitorChoice::OwnPictures);
  EXPECT_EQ(RunWatching(12000), 0);
  EXPECT_EQ(shown_[1].front(), 3);
  EXPECT_EQ(shown_[2].front(), 2);
  for (const auto& starts : starts_) EXPECT_GE(starts.size(), 10u);
}

TEST_F(MonitorShowTest, RandomOrderAvoidsThePicturesTheOtherMonitorsShow) {
  LoadPictures(5, true);
  Show(3, MonitorChoice::OwnPictures);
  EXPECT_EQ(RunWatching(30000), 0) << "two monitors showed one picture at once";
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_GE(shown_[k].size(), 20u) << "monitor " << k;
    // Each monitor still draws for itself: never the same entry twice running, every entry in time.
    for (std::size_t i = 1; i < shown_[k].size(); ++i) EXPECT_NE(shown_[k][i], shown_[k][i - 1]) << k;
    EXPECT_EQ(std::set<std::int32_t>(shown_[k].begin(), shown_[k].end()).size(), 5u) << "monitor " << k;
  }
}

TEST_F(MonitorShowTest, AListShorterThanTheMonitorsStillShowsOnEveryMonitor) {
  for (const bool random : {true, false}) {
    Reset();
    ResetSaverData();
    LoadPictures(2, random);
    Show(3, MonitorChoice::OwnPictures);
    RunWatching(8000);
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_GE(shown_[k].size(), 6u) << "monitor " << k << (random ? " random" : " list order");
      // With two pictures each monitor still changes its picture at every tick.
      for (std::size_t i = 1; i < shown_[k].size(); ++i) EXPECT_NE(shown_[k][i], shown_[k][i - 1]) << k;
    }
  }
}

TEST_F(MonitorShowTest, TheSamePictureOnEveryMonitorAtOnce) {
  for (const bool random : {true, false}) {
    Reset();
    ResetSaverData();
    LoadPictures(4, random);
    Show(2, MonitorChoice::SamePicture);
    RunWatching(8000);
    ASSERT_GE(shown_[0].size(), 6u);
    EXPECT_EQ(shown_[1], shown_[0]) << (random ? "random" : "list order");
    EXPECT_EQ(starts_[1], starts_[0]);
    EXPECT_EQ(windows_[0]->Surface().pixel(kW / 2, kH / 2), windows_[1]->Surface().pixel(kW / 2, kH / 2));
  }
}

// A driver told it is the one monitor of its show picks exactly as a driver told nothing.
TEST_F(MonitorShowTest, OneMonitorWithTheHooksShowsWhatAShowWithoutThemShows) {
  for (const bool random : {true, false}) {
    ResetSaverData();
    LoadPictures(5, random);
    std::vector<std::vector<std::int32_t>> runs;
    std::vector<std::vector<std::uint64_t>> times;
    for (const bool hooks : {false, true}) {
      Reset();
      if (hooks) {
        Show(1, MonitorChoice::OwnPictures);
      } else {
        app_ = std::make_unique<VirtualApplication>();
        windows_.push_back(std::make_unique<HeadlessWindow>(kW, kH));
        drivers_.push_back(std::make_unique<TRunTavrelscreen>(*windows_.back(), *app_, false));
        starts_.assign(1, {});
        shown_.assign(1, {});
      }
      RunWatching(12000);
      runs.push_back(shown_[0]);
      times.push_back(starts_[0]);
    }
    ASSERT_GE(runs[0].size(), 10u);
    EXPECT_EQ(runs[1], runs[0]) << (random ? "random" : "list order");
    EXPECT_EQ(times[1], times[0]);
  }
}

TEST_F(MonitorShowTest, AMonitorThatEndsLeavesItsPicturesToTheOthers) {
  LoadPictures(3, true);
  Show(2, MonitorChoice::OwnPictures);
  RunWatching(3000);
  const std::int32_t second = drivers_[1]->PictureIndex();
  ASSERT_GE(second, 0);
  EXPECT_EQ(shared_->Showing(1), second);
  drivers_.pop_back();  // its monitor was unplugged
  EXPECT_FALSE(shared_->Joined(1));
  RunWatching(20000);
  // Alone now, the main monitor comes to every picture again, the one the other showed as well.
  EXPECT_EQ(std::set<std::int32_t>(shown_[0].end() - 8, shown_[0].end()).size(), 3u);
}

}  // namespace
}  // namespace tavrel
