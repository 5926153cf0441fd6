#include "show/MonitorPlan.h"

#include <algorithm>
#include <limits>

namespace tavrel {

MonitorChoice MonitorChoiceOf(std::int32_t value) {
  switch (value) {
    case static_cast<std::int32_t>(MonitorChoice::SamePicture):
      return MonitorChoice::SamePicture;
    case static_cast<std::int32_t>(MonitorChoice::MainOnly):
      return MonitorChoice::MainOnly;
    default:
      return MonitorChoice::OwnPictures;
  }
}

MonitorStart StartOfMonitor(std::size_t monitor, std::size_t monitors, std::uint32_t periodMs, MonitorChoice choice) {
  MonitorStart start;
  if (choice != MonitorChoice::OwnPictures || monitors < 2 || monitor >= monitors) return start;
  start.ListOffset = -static_cast<std::int32_t>(monitor);
  // k n-ths of the period, in 64 bits: a long interval times many monitors stays exact.
  const std::uint64_t turn = static_cast<std::uint64_t>(periodMs) * monitor / monitors;
  start.FirstTickDelayMs = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(kFirstTickDelayMs + turn, std::numeric_limits<std::uint32_t>::max()));
  return start;
}

std::int32_t EntryBefore(std::int64_t first, std::size_t entries) {
  if (entries == 0) return -1;
  const auto n = static_cast<std::int64_t>(entries);
  return static_cast<std::int32_t>(((first % n) + n) % n) - 1;
}

bool ShowsPictures(std::size_t monitor, MonitorChoice choice) {
  return choice != MonitorChoice::MainOnly || monitor == 0;
}

void PicturesOnShow::Join(std::size_t monitor, std::int32_t listOffset, std::uint32_t turnMs) {
  auto found = monitors_.find(monitor);
  if (found != monitors_.end()) {
    found->second.ListOffset = listOffset;
    found->second.TurnMs = turnMs;
    return;
  }
  Monitor joined;
  joined.ListOffset = listOffset;
  joined.TurnMs = turnMs;
  // In step with the monitor furthest on: the pick it is about to show, or shows now.
  std::uint64_t furthest = 0;
  for (const auto& [number, other] : monitors_) furthest = std::max(furthest, other.NextPick);
  joined.NextPick =
      monitors_.empty() ? firstPick_ + picks_.size() : std::max(firstPick_, furthest > 0 ? furthest - 1 : 0);
  monitors_.emplace(monitor, joined);
}

void PicturesOnShow::Forget(std::size_t monitor) {
  monitors_.erase(monitor);
  TrimPicks();
}

void PicturesOnShow::SetShowing(std::size_t monitor, std::int32_t index) {
  if (!Joined(monitor)) Join(monitor, 0);
  Monitor& m = monitors_[monitor];
  m.Showing = index;
  m.Chosen = -1;
}

void PicturesOnShow::SetChosen(std::size_t monitor, std::int32_t index) {
  if (!Joined(monitor)) Join(monitor, 0);
  monitors_[monitor].Chosen = index;
}

std::int32_t PicturesOnShow::Showing(std::size_t monitor) const {
  const auto found = monitors_.find(monitor);
  return found == monitors_.end() ? -1 : found->second.Showing;
}

std::int32_t PicturesOnShow::Chosen(std::size_t monitor) const {
  const auto found = monitors_.find(monitor);
  return found == monitors_.end() ? -1 : found->second.Chosen;
}

void PicturesOnShow::SetTicked(std::size_t monitor, std::uint32_t tick) {
  if (!Joined(monitor)) Join(monitor, 0);
  Monitor& m = monitors_[monitor];
  m.TickedBefore = m.Ticked;
  m.TickBefore = m.LastTick;
  m.Ticked = true;
  m.LastTick = tick;
}

std::int32_t PicturesOnShow::TurnCorrection(std::size_t monitor, std::uint32_t due, std::uint32_t periodMs,
                                            std::uint32_t limitMs) const {
  const auto found = monitors_.find(monitor);
  if (found == monitors_.end() || periodMs == 0) return 0;
  for (const auto& [number, leader] : monitors_) {
    if (number == monitor || !leader.Ticked) continue;
    if (number > monitor) return 0;  // this monitor leads
    // The leader's own round, when it is known and near the planned one.
    std::int64_t round = periodMs;
    const std::uint32_t last = leader.LastTick - leader.TickBefore;
    if (leader.TickedBefore && last >= periodMs / 2 && last <= 2ull * periodMs) round = last;
    const std::int64_t turn =
        (static_cast<std::int64_t>(found->second.TurnMs) - static_cast<std::int64_t>(leader.TurnMs)) * round / periodMs;
    // Tick counts wrap: the distance from `due` to the wanted tick is taken as a signed 32-bit
    // difference, then brought into the nearest round.
    const std::uint32_t wanted = leader.LastTick + static_cast<std::uint32_t>(turn);
    std::int64_t move = static_cast<std::int32_t>(wanted - due) % round;
    if (move < 0) move += round;
    if (move > round / 2) move -= round;
    const std::int64_t limit = std::min<std::int64_t>(limitMs, std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(move, -limit, limit));
  }
  return 0;
}

std::int32_t PicturesOnShow::Draw(std::size_t monitor, std::int32_t last, const std::vector<bool>& tried,
                                  const std::function<std::uint32_t(std::uint32_t)>& random) const {
  const std::size_t n = tried.size();
  // On screen elsewhere now, and elsewhere next: another monitor's chosen entry, or the one it
  // shows while it has none chosen. A monitor that chose ahead changes to its choice before this
  // one's next tick, as the monitors take turns; one that has not chosen yet will avoid this
  // monitor's choice when it does.
  std::vector<bool> nowElsewhere(n, false), nextElsewhere(n, false);
  const auto mark = [n](std::vector<bool>& marks, std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < n) marks[static_cast<std::size_t>(index)] = true;
  };
  for (const auto& [number, other] : monitors_) {
    if (number == monitor) continue;
    mark(nowElsewhere, other.Showing);
    mark(nowElsewhere, other.Chosen);
    mark(nextElsewhere, other.Chosen >= 0 ? other.Chosen : other.Showing);
  }
  // What is avoided, from the most to the least: each step gives one reason up.
  struct Avoid {
    bool Now, Next, Last;
  };
  constexpr Avoid kSteps[] = {{true, true, true}, {false, true, true}, {false, false, true}, {false, false, false}};
  for (const Avoid& avoid : kSteps) {
    std::vector<std::int32_t> allowed;
    for (std::size_t i = 0; i < n; ++i) {
      const bool avoided = tried[i] || (avoid.Now && nowElsewhere[i]) || (avoid.Next && nextElsewhere[i]) ||
                           (avoid.Last && static_cast<std::int32_t>(i) == last);
      if (!avoided) allowed.push_back(static_cast<std::int32_t>(i));
    }
    if (allowed.empty()) continue;
    const std::uint32_t k = random(static_cast<std::uint32_t>(allowed.size()));
    return allowed[std::min<std::size_t>(k, allowed.size() - 1)];
  }
  return -1;
}

std::int32_t PicturesOnShow::EntryBeforeFirst(std::size_t monitor, std::size_t entries) const {
  const auto found = monitors_.find(monitor);
  const std::int64_t offset = found == monitors_.end() ? 0 : found->second.ListOffset;
  std::int64_t first = offset;
  for (const auto& [number, other] : monitors_) {
    if (number == monitor || other.Showing < 0) continue;
    first = static_cast<std::int64_t>(other.Showing) + offset - other.ListOffset;
    break;  // the map is ordered: the lowest-numbered monitor that shows an entry
  }
  return EntryBefore(first, entries);
}

std::int32_t PicturesOnShow::SharedPick(std::size_t monitor,
                                        const std::function<std::int32_t(std::int32_t showLast)>& pick) {
  if (!Joined(monitor)) Join(monitor, 0);
  Monitor& m = monitors_[monitor];
  const std::uint64_t number = std::max(m.NextPick, firstPick_);
  m.NextPick = number + 1;
  const std::uint64_t at = number - firstPick_;
  std::int32_t entry;
  if (at < picks_.size()) {
    entry = picks_[at];
  } else {
    // The first monitor to get here picks for the show; picks are made one after another, so
    // this is the pick after the last one kept.
    const std::int32_t showLast = picks_.empty() ? lastDropped_ : picks_.back();
    entry = pick(showLast);
    picks_.push_back(entry);
    m.NextPick = firstPick_ + picks_.size();
  }
  TrimPicks();
  return entry;
}

void PicturesOnShow::TrimPicks() {
  if (monitors_.empty()) return;  // kept for a monitor that joins later
  std::uint64_t slowest = monitors_.begin()->second.NextPick;
  for (const auto& [number, other] : monitors_) slowest = std::min(slowest, other.NextPick);
  // The pick before the slowest monitor's next stays, for a monitor that joins now.
  while (!picks_.empty() && firstPick_ + 1 < slowest) {
    lastDropped_ = picks_.front();
    picks_.pop_front();
    ++firstPick_;
  }
}

}  // namespace tavrel
