// The plan of a show on several monitors, as plain data: starts, the random draw that avoids the
// other monitors' pictures, and the picks the monitors share for the same picture everywhere.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "show/MonitorPlan.h"

namespace tavrel {
namespace {

TEST(MonitorPlan, StartsOfTheMonitors) {
  struct Case {
    std::size_t monitor, monitors;
    std::uint32_t periodMs;
    MonitorChoice choice;
    std::int32_t listOffset;
    std::uint32_t firstTick;
  };
  constexpr std::uint32_t kMax = 0xFFFFFFFFu;
  const Case cases[] = {
      {0, 1, 4000, MonitorChoice::OwnPictures, 0, 100},  // one monitor: as a show always started
      {0, 0, 4000, MonitorChoice::OwnPictures, 0, 100},
      {0, 2, 4000, MonitorChoice::OwnPictures, 0, 100},
      {1, 2, 4000, MonitorChoice::OwnPictures, -1, 2100},
      {1, 3, 3000, MonitorChoice::OwnPictures, -1, 1100},
      {2, 3, 3000, MonitorChoice::OwnPictures, -2, 2100},
      {3, 4, 0, MonitorChoice::OwnPictures, -3, 100},
      {3, 4, kMax, MonitorChoice::OwnPictures, -3, 100u + 3221225471u},  // no overflow
      {5, 3, 3000, MonitorChoice::OwnPictures, 0, 100},                  // not one of them
      {1, 2, 4000, MonitorChoice::SamePicture, 0, 100},
      {2, 3, 4000, MonitorChoice::SamePicture, 0, 100},
      {0, 2, 4000, MonitorChoice::MainOnly, 0, 100},
  };
  for (const Case& c : cases) {
    const MonitorStart start = StartOfMonitor(c.monitor, c.monitors, c.periodMs, c.choice);
    EXPECT_EQ(start.ListOffset, c.listOffset) << c.monitor << " of " << c.monitors;
    EXPECT_EQ(start.FirstTickDelayMs, c.firstTick) << c.monitor << " of " << c.monitors;
  }
  EXPECT_TRUE(ShowsPictures(0, MonitorChoice::MainOnly));
  EXPECT_FALSE(ShowsPictures(1, MonitorChoice::MainOnly));
  EXPECT_TRUE(ShowsPictures(1, MonitorChoice::SamePicture));
  EXPECT_TRUE(ShowsPictures(2, MonitorChoice::OwnPictures));
}

TEST(MonitorPlan, StoredValuesAndTheirChoices) {
  const std::pair<std::int32_t, MonitorChoice> cases[] = {{0, MonitorChoice::OwnPictures},
                                                          {1, MonitorChoice::SamePicture},
                                                          {2, MonitorChoice::MainOnly},
                                                          {3, MonitorChoice::OwnPictures},
                                                          {-1, MonitorChoice::OwnPictures}};
  for (const auto& [value, choice] : cases) EXPECT_EQ(MonitorChoiceOf(value), choice) << value;
}

TEST(MonitorPlan, EntryBeforeComesRoundTheList) {
  const std::tuple<std::int64_t, std::size_t, std::int32_t> cases[] = {{0, 5, -1}, {1, 5, 0},  {-1, 5, 3}, {-2, 5, 2},
                                                                       {7, 5, 1},  {-6, 5, 3}, {3, 0, -1}, {-1, 1, -1}};
  for (const auto& [first, entries, before] : cases) {
    EXPECT_EQ(EntryBefore(first, entries), before) << first << " of " << entries;
  }
}

// Every entry a draw can give: the draw is asked once for each possible answer of the generator.
std::set<std::int32_t> Drawable(const PicturesOnShow& show, std::size_t monitor, std::int32_t last,
                                const std::vector<bool>& tried) {
  std::set<std::int32_t> entries;
  for (std::uint32_t answer = 0; answer < tried.size(); ++answer) {
    bool asked = false;
    const std::int32_t entry = show.Draw(monitor, last, tried, [&](std::uint32_t n) {
      asked = true;
      EXPECT_GT(n, 0u);
      return answer < n ? answer : n - 1;
    });
    entries.insert(entry);
    if (!asked) break;
  }
  return entries;
}

TEST(MonitorPlan, RandomDrawAvoidsTheOthersPicturesAndFallsBackWhenTheListIsShort) {
  struct Other {
    std::size_t monitor;
    std::int32_t showing, chosen;
  };
  struct Case {
    const char* what;
    std::size_t entries;
    std::int32_t last;
    std::vector<std::int32_t> tried;
    std::vector<Other> others;
    std::set<std::int32_t> drawable;
  };
  const Case cases[] = {
      {"alone: anything but its own last", 4, 1, {}, {}, {0, 2, 3}},
      {"neither what another shows nor what it chose", 5, 0, {}, {{1, 1, 2}}, {3, 4}},
      {"two others", 6, 0, {}, {{1, 1, 3}, {2, 2, 4}}, {5}},
      {"entries tried already are never drawn", 5, 0, {3}, {{1, 1, 2}}, {4}},
      {"too short: what the other leaves at its next tick comes back first", 3, 0, {}, {{1, 1, 2}}, {1}},
      {"one monitor chose, the other did not yet", 4, 0, {}, {{1, 1, 2}, {2, 3, -1}}, {1}},
      {"then what the other shows", 2, 0, {}, {{1, 1, -1}}, {1}},
      {"then its own last", 1, 0, {}, {{1, 0, 0}}, {0}},
      {"the others show the same entry", 3, 0, {}, {{1, 1, -1}, {2, 1, -1}}, {2}},
      {"nothing left to try", 2, 0, {0, 1}, {}, {-1}},
  };
  for (const Case& c : cases) {
    PicturesOnShow show;
    show.Join(0, 0);
    for (const Other& other : c.others) {
      show.Join(other.monitor, 0);
      show.SetShowing(other.monitor, other.showing);
      show.SetChosen(other.monitor, other.chosen);
    }
    std::vector<bool> tried(c.entries, false);
    for (std::int32_t t : c.tried) tried[static_cast<std::size_t>(t)] = true;
    EXPECT_EQ(Drawable(show, 0, c.last, tried), c.drawable) << c.what;
  }
}

TEST(MonitorPlan, AForgottenMonitorsPicturesAreFreeAgainAndShowingClearsTheChoice) {
  PicturesOnShow show;
  show.Join(0, 0);
  show.Join(1, 0);
  show.SetChosen(1, 2);
  show.SetShowing(1, 1);
  EXPECT_EQ(show.Chosen(1), -1);  // the chosen entry is on screen now
  EXPECT_EQ(show.Showing(1), 1);
  const std::vector<bool> tried(3, false);
  EXPECT_EQ(Drawable(show, 0, 0, tried), (std::set<std::int32_t>{2}));
  show.SetChosen(1, 2);
  EXPECT_EQ(Drawable(show, 0, 0, tried), (std::set<std::int32_t>{1}));
  show.Forget(1);
  EXPECT_FALSE(show.Joined(1));
  EXPECT_EQ(show.Showing(1), -1);
  EXPECT_EQ(Drawable(show, 0, 0, tried), (std::set<std::int32_t>{1, 2}));
}

TEST(MonitorPlan, ListOrderStartsAtTheMonitorsOffsetOrKeepsItsDistanceToTheOthers) {
  PicturesOnShow show;
  show.Join(0, 0);
  show.Join(1, -1);
  show.Join(2, -2);
  // At the start no monitor shows an entry: each starts at its offset from the list's start.
  EXPECT_EQ(show.EntryBeforeFirst(0, 5), -1);
  EXPECT_EQ(show.EntryBeforeFirst(1, 5), 3);  // its first is entry 4
  EXPECT_EQ(show.EntryBeforeFirst(2, 5), 2);
  // A monitor that comes later keeps its distance to the lowest-numbered monitor showing.
  show.SetShowing(1, 3);
  show.SetShowing(2, 1);
  show.Forget(0);
  show.Join(3, -3);
  EXPECT_EQ(show.EntryBeforeFirst(3, 5), 0);  // 3 - 3 + 1 = entry 1
  show.Join(0, 0);                            // the main monitor again
  EXPECT_EQ(show.EntryBeforeFirst(0, 5), 3);  // 3 + 0 + 1 = entry 4
}

TEST(MonitorPlan, TurnCorrectionMovesATickTowardsItsTurnInTheNearestRound) {
  struct Case {
    const char* what;
    std::uint32_t otherTick, otherTurn, turn, due, period, limit;
    std::int32_t move;
  };
  const Case cases[] = {
      {"on its turn", 10000, 0, 500, 11500, 1000, 250, 0},
      {"late by 100", 10000, 0, 500, 11600, 1000, 250, -100},
      {"early by 100, a round later", 10000, 0, 500, 12400, 1000, 250, 100},
      {"far off: at most the limit", 10000, 0, 500, 11900, 1000, 250, -250},
      {"far off the other way", 10000, 0, 500, 11100, 1000, 250, 250},
      {"measured from the other's own turn", 10300, 300, 500, 11700, 1000, 250, -200},
      {"the tick count wraps", 0xFFFFFF00u, 0, 500, 0x000000F4u + 1000, 1000, 250, 0},
      {"the same picture everywhere: one turn for all", 7000, 0, 0, 8030, 1000, 250, -30},
  };
  for (const Case& c : cases) {
    PicturesOnShow show;
    show.Join(0, 0, c.otherTurn);
    show.Join(1, 0, c.turn);
    EXPECT_EQ(show.TurnCorrection(1, c.due, c.period, c.limit), 0) << "no other monitor ticked yet";
    show.SetTicked(0, c.otherTick);
    show.SetTicked(1, c.otherTick + 1);  // its own ticks are no reference
    EXPECT_EQ(show.TurnCorrection(1, c.due, c.period, c.limit), c.move) << c.what;
    EXPECT_EQ(show.TurnCorrection(0, c.due, c.period, c.limit), 0) << "the leader moves nothing";
  }
  // The leader's rounds took 1200 ms instead of 1000: the turn of half a round stretches to 600.
  PicturesOnShow show;
  show.Join(0, 0, 0);
  show.Join(1, 0, 500);
  show.SetTicked(0, 8800);
  show.SetTicked(0, 10000);
  EXPECT_EQ(show.TurnCorrection(1, 11700, 1000, 250), 100);  // wanted at 10600 + 1200
  EXPECT_EQ(show.TurnCorrection(1, 10600, 1000, 250), 0);
  // A round far off the planned one (a long wait) is not taken for the leader's.
  show.SetTicked(0, 15000);
  EXPECT_EQ(show.TurnCorrection(1, 15600, 1000, 250), -100);
}

TEST(MonitorPlan, SamePictureEverywhereTakesTheShowsPicksInTurn) {
  PicturesOnShow show(MonitorChoice::SamePicture);
  show.Join(0, 0);
  show.Join(1, 0);
  std::vector<std::int32_t> lastsSeen;
  std::int32_t next = 10;
  const auto pick = [&](std::int32_t showLast) {
    lastsSeen.push_back(showLast);
    return next++;
  };
  // Whichever monitor comes to a pick first makes it; the other gets the same entry.
  EXPECT_EQ(show.SharedPick(0, pick), 10);
  EXPECT_EQ(show.SharedPick(0, pick), 11);
  EXPECT_EQ(show.SharedPick(1, pick), 10);
  EXPECT_EQ(show.SharedPick(1, pick), 11);
  EXPECT_EQ(show.SharedPick(1, pick), 12);
  EXPECT_EQ(show.SharedPick(0, pick), 12);
  EXPECT_EQ(lastsSeen, (std::vector<std::int32_t>{-1, 10, 11}));
  // A monitor that joins now gets the pick the others are about to show, then goes on with them.
  show.Join(2, 0);
  EXPECT_EQ(show.SharedPick(2, pick), 12);
  EXPECT_EQ(show.SharedPick(2, pick), 13);
  EXPECT_EQ(show.SharedPick(0, pick), 13);
  // Left alone, a monitor picks on from the show's last pick.
  show.Forget(0);
  show.Forget(1);
  show.Forget(2);
  show.Join(4, 0);
  EXPECT_EQ(show.SharedPick(4, pick), 14);
  EXPECT_EQ(lastsSeen.back(), 13);
}

}  // namespace
}  // namespace tavrel
