// How the drivers of one show share its monitors: one stage and one driver per monitor, each
// with its own pictures, its own start, and its transitions at times of their own.
//
// Flow of control (main thread, the show's sequence and its drivers):
//   1. The show reads the choice (MonitorChoiceOf the "Set" key MultiMonitor) and makes one
//      PicturesOnShow for all its drivers.
//   2. For each monitor k of n that ShowsPictures, it makes a driver and, before the loop runs,
//      gives it StartOfMonitor(k, n, period, choice) and the shared PicturesOnShow with k.
//   3. Each driver tells the PicturesOnShow the entry it chose ahead and the entry it shows once
//      its transition starts, and asks it when it picks: in random order which entries the other
//      monitors show or are about to show (Draw), with the same picture on every monitor which
//      entry the show picks next (SharedPick), in list order where its first entry lies (EntryBeforeFirst).
//   4. A driver that ends (its monitor unplugged) is forgotten; one made later joins in step.
// Monitor 0 is the main monitor. Everything here is plain data: no clock, no window, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace tavrel {

// What the monitors after the main one show: the value of the "Set" key MultiMonitor.
enum class MonitorChoice : std::int32_t {
  OwnPictures = 0,  // each monitor its own pictures (the default)
  SamePicture = 1,  // the same picture on every monitor, at the same time
  MainOnly = 2,     // pictures on the main monitor only, the others black
};
// The choice a stored value stands for; any other value is the default, OwnPictures.
MonitorChoice MonitorChoiceOf(std::int32_t value);

// The first tick of a show that starts alone: 100 ms after the driver is made.
constexpr std::uint32_t kFirstTickDelayMs = 100;

// Where one monitor's show starts.
struct MonitorStart {
  // In list order: how many entries after the main monitor's first entry this one's first is,
  // counted round the list (negative: before it).
  std::int32_t ListOffset = 0;
  // When its first tick comes, in milliseconds after the driver is made (at least 1).
  std::uint32_t FirstTickDelayMs = kFirstTickDelayMs;
};

// The start of monitor `monitor` (0 the main one) of `monitors`. With each monitor its own
// pictures, the first tick of monitor k comes k n-ths of `periodMs` after the main monitor's, so
// the transitions of n monitors take turns, evenly spread over the time from one transition's
// start to the next (the driver's ShowPeriodMs). In list order monitor k then starts k entries
// before the main monitor (n - k after it in a list of n): as it changes its picture later in
// every round than the monitors before it, it must be behind them in the list, or the monitor
// before it would come to the picture it still shows. So no two monitors show one picture at
// the same moment while the list has more entries than there are monitors. The same picture
// everywhere starts every monitor at the first entry at once; with the main monitor alone, the
// main monitor starts as a show on one monitor does. A single monitor starts as a show always
// did: the first entry, after 100 ms.
MonitorStart StartOfMonitor(std::size_t monitor, std::size_t monitors, std::uint32_t periodMs, MonitorChoice choice);

// The list entry before entry `first` counted round a list of `entries` (any whole number, also
// negative or past the end, comes round): -1 before the list's first entry, and for an empty list.
std::int32_t EntryBefore(std::int64_t first, std::size_t entries);

// False for the monitors that stay black: every monitor but the main one with MainOnly.
bool ShowsPictures(std::size_t monitor, MonitorChoice choice);

// Which list entries the monitors of one show have on screen and have chosen to show next, and,
// for the same picture everywhere, the show's picks in order. Shared by the drivers of one show;
// main thread only. An entry is a list index, -1 for none (the splash is no entry of the list).
class PicturesOnShow {
 public:
  explicit PicturesOnShow(MonitorChoice choice = MonitorChoice::OwnPictures) : choice_(choice) {}

  MonitorChoice Choice() const { return choice_; }

  // A monitor's driver takes part, with its start's list offset and its turn in each round (its
  // first tick's delay after the main monitor's); again with other values changes them. A monitor
  // that joins after the others picked follows the show from the pick they are about to show.
  void Join(std::size_t monitor, std::int32_t listOffset, std::uint32_t turnMs = 0);
  // Its driver ended: its entries are no longer avoided, and the picks wait for it no longer.
  void Forget(std::size_t monitor);
  bool Joined(std::size_t monitor) const { return monitors_.count(monitor) != 0; }
  std::size_t Monitors() const { return monitors_.size(); }

  // The monitor's transition to entry `index` started (-1: a picture that is no entry).
  void SetShowing(std::size_t monitor, std::int32_t index);
  // The monitor chose entry `index` for its next transition (-1: it has none chosen).
  void SetChosen(std::size_t monitor, std::int32_t index);
  std::int32_t Showing(std::size_t monitor) const;
  std::int32_t Chosen(std::size_t monitor) const;

  // The monitor's slide timer ticked at `tick` (the application's tick count).
  void SetTicked(std::size_t monitor, std::uint32_t tick);
  // Keeping the turns: how many milliseconds to move the monitor's next tick, due at `due`, so
  // that it comes its turn after the last tick of the lowest-numbered monitor that ticked, the
  // leader, in the leader's round nearest to `due`; at most `limitMs` either way. The leader
  // itself, and a monitor before any other ticked, moves nothing. A round is the leader's last
  // (from its tick before), or `periodMs` while that is unknown or far off, and the turns, laid out
  // for `periodMs`, stretch with it. Each monitor's round drifts from the others' with every
  // transition a loaded machine starts late; without this, their transitions would come to run at
  // the same time again, and in list order two monitors would come to show one picture.
  std::int32_t TurnCorrection(std::size_t monitor, std::uint32_t due, std::uint32_t periodMs,
                              std::uint32_t limitMs) const;

  // A random pick for `monitor` among `tried.size()` entries, none of those `tried` already: a
  // uniform draw (random(k) gives 0..k-1) among the entries that are not its own `last` and that
  // no other monitor shows or has chosen. When no entry is left so, it avoids only what each other
  // monitor shows next (its chosen entry, else the one it shows), then only its own last, then
  // nothing, so a list too short for every monitor still shows pictures. -1 when every entry was
  // tried. A list of more entries than monitors is enough for no two to show one entry at once.
  std::int32_t Draw(std::size_t monitor, std::int32_t last, const std::vector<bool>& tried,
                    const std::function<std::uint32_t(std::uint32_t)>& random) const;

  // In list order, the entry before a monitor's first: its list offset after the entry the
  // lowest-numbered other monitor shows, less that monitor's offset, so a monitor that comes later
  // keeps its distance; without another monitor showing an entry, its offset after the list's
  // start. -1 stands before the first entry.
  std::int32_t EntryBeforeFirst(std::size_t monitor, std::size_t entries) const;

  // The same picture everywhere: the monitor's next pick of the show. The first monitor to reach
  // a pick makes it with `pick`, given the show's pick before it (-1 at the start); every other
  // monitor gets the same entry when it reaches that pick.
  std::int32_t SharedPick(std::size_t monitor, const std::function<std::int32_t(std::int32_t showLast)>& pick);

 private:
  struct Monitor {
    std::int32_t ListOffset = 0;
    std::int32_t Showing = -1;
    std::int32_t Chosen = -1;
    std::uint64_t NextPick = 0;  // the number of its next SharedPick
    std::uint32_t TurnMs = 0;
    bool Ticked = false, TickedBefore = false;
    std::uint32_t LastTick = 0, TickBefore = 0;
  };
  // Drops the picks every monitor has made.
  void TrimPicks();

  MonitorChoice choice_;
  std::map<std::size_t, Monitor> monitors_;
  std::deque<std::int32_t> picks_;  // the show's picks from number firstPick_ on
  std::uint64_t firstPick_ = 0;
  std::int32_t lastDropped_ = -1;  // the pick before firstPick_
};

}  // namespace tavrel
