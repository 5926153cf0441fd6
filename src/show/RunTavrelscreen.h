// The slideshow driver: one show inside one window.
//
// It makes a stage that fills the window, gives it the settings it draws with, makes from the
// others the record pictures are prepared with (PreparationFor), and then, driven by SlideTimer,
// loads and prepares the next picture of PictureList, picks a transition style and starts the
// transition. When the stage reports the end of a transition (OnComplete), the timer is armed
// again with ImageInterval seconds, so a show period is the transition's own length plus the
// interval. The first tick comes 100 ms after creation and shows the splash picture, if one is
// due, or the first picture.
//
// Contract for the windows that host it (full-screen show, preview): make it when the window is
// shown, with the window and the application whose loop runs it; it lives as long as the window.
// On close, Stop the stage and disable SlideTimer. Failures inside are swallowed: an entry that
// cannot be shown is skipped and the next one tried, and a tick that finds nothing to show tries
// again one interval later, so the show goes on. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "settings/SaverSetting.h"
#include "show/MonitorPlan.h"
#include "show/PreparingThread.h"
#include "stage/PicturePreparation.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {

// The speed setting EffectSpeed2 as the stage's Step (percent) and Delay (ms).
struct TransitionSpeed {
  std::uint16_t Step;
  std::uint16_t Delay;
};
// The speed for EffectSpeed2 1..5; nothing for any other value (the stage keeps its own).
const TransitionSpeed* SpeedFor(std::int32_t effectSpeed2);

// What the show prepares its pictures with, made from the settings for a stage of width x height:
// the background colour, fitting, caption font and placement, padding in the preview, and the back
// fill. The background picture the settings name is read here (never in the preview), looked for
// as a listed picture is; the back fill is the colour when it cannot be read. The caption text
// and placement at random are left empty and off: the show sets them as it goes.
PreparationSettings PreparationFor(const TSaverSetting& settings, bool preview, std::int32_t width,
                                   std::int32_t height);

class TRunTavrelscreen {
 public:
  // Both windows pass no mouse handlers: their input goes through the window's own message
  // filter, so the stage's mouse events stay unset.
  TRunTavrelscreen(Window& window, Application& app, bool preview);
  ~TRunTavrelscreen();
  TRunTavrelscreen(const TRunTavrelscreen&) = delete;
  TRunTavrelscreen& operator=(const TRunTavrelscreen&) = delete;

  TTavrelscreen& Stage() { return *stage_; }
  Timer& SlideTimer() { return *slideTimer_; }

  const std::string& CurrentPicture() const { return currentPicture_; }
  std::int32_t PictureIndex() const { return pictureIndex_; }
  bool Preview() const { return preview_; }
  bool SplashPending() const { return splashPending_; }
  // What a picture prepared now is prepared with: the record made from the settings, at the
  // stage's size, with the caption of the picture on show.
  PreparationSettings Preparation() const;
  // The size of the last picture prepared for the stage, before placement (its FittedRect).
  Rect FittedRect() const { return fittedRect_; }

  // The steps of the show, public for the windows and for tests.
  void ApplySettings();
  void TimerTick();
  void TransitionComplete();
  // The splash is due while it is pending, wanted, found, and not known to be unreadable.
  bool SplashDue();
  // Loads the splash, when due, or the next picture of the list into the stage; an entry that
  // cannot be shown (no such file, an address or resource entry, a file that cannot be read) is
  // skipped and the next one tried, each entry at most once. False when nothing could be loaded.
  bool LoadNextPicture();
  void UpdateCaption();
  // The caption UpdateCaption gives a picture: from the "captions" section or its file name.
  std::string CaptionFor(const std::string& picture) const;
  void StartNextTransition();

  // Where this driver's show starts among the monitors of one show (MonitorPlan.h): the list
  // entry of its first picture and when its first tick comes. Called before the first tick (later
  // it changes nothing); a choice made ahead is made again from the new start. Without it, the
  // first entry after 100 ms.
  void SetMonitorStart(const MonitorStart& start);
  // The show's other monitors, as `shared` holds them, this driver being monitor `monitor`: in
  // random order its picks avoid the entries the others show or have chosen, as long as the list
  // has entries enough, and with the same picture everywhere it takes the show's picks; it tells
  // `shared` what it chooses and shows, and leaves it when it ends. Its interval after each
  // transition is moved by up to a quarter, so its ticks keep their turn after the others' however
  // late some transitions start. Called before the first tick; null leaves the show. Without it,
  // the driver picks and waits as a show on one monitor does.
  void SetPicturesOnShow(std::shared_ptr<PicturesOnShow> shared, std::size_t monitor);
  // The time from one transition's start to the next: ImageInterval seconds plus a transition's
  // own length at the stage's Step and Delay, its first step at once and each further one a Delay
  // later (what StartOfMonitor spreads the monitors over).
  std::uint32_t ShowPeriodMs() const;

  // With it on (the default) the next picture is read, decoded and prepared on a thread of its
  // own while the current one is on screen: chosen when a transition ends (so the choices and
  // the generator's draws come in the order they always do), taken over by the tick, which
  // waits for it when it is not ready yet. Off, each tick prepares its picture itself.
  bool PrepareAhead() const { return prepareAhead_; }
  void SetPrepareAhead(bool on);
  // Called before each picture file is read, on the thread that reads it.
  std::function<void(const std::string& fileName)> BeforeReading;
  // Says why a listed picture was not shown (the show goes on without it), once per file for the
  // driver's life, however often the list comes round to it. By default a line on standard error.
  std::function<void(TRunTavrelscreen& sender, const std::string& why)> OnPictureRefused;

 private:
  // What a preparation is begun from: the record, and the size of what it carries over from the
  // picture before. A picture prepared from a basis that is no longer the show's is prepared again.
  struct PreparationBasis {
    PreparationSettings Settings;
    Rect FittedRect{};
    std::optional<Rect> LastPicture;
    bool operator==(const PreparationBasis&) const = default;
  };
  // The next entry to show, chosen ahead of its tick, and its preparation.
  struct Choice {
    bool Splash = false;
    std::int32_t Index = -1;
    std::string Path;
    // What the preparation was begun from, to tell at the tick whether it still holds.
    PreparationBasis Basis;
    std::uint32_t RandomState = 0;
    std::optional<PreparationRequest> Request;   // not handed to a thread yet
    std::unique_ptr<PreparingThread> Preparing;  // preparing ahead, on its own thread
  };
  // The entries tried for the next picture: each at most once, then the pass is over.
  struct Pass {
    bool Started = false;
    std::vector<bool> Tried;
    std::int32_t Last = -1;
  };

  // The index after `last` in this driver's order when it picks for itself: list order, or at
  // random without repeating `last` (and, in a show of several monitors, avoiding theirs).
  std::int32_t OwnPick(std::int32_t last, const std::vector<bool>& tried, bool firstOfPass);
  // A choice made ahead before the first tick is made again (the start or the show changed).
  void ChooseAgainBeforeFirstTick();
  // In a show of several monitors: arms the slide timer for the next tick with the interval moved
  // (by at most a quarter of it) towards this monitor's turn after the others.
  void KeepTurn();
  // The index after `last` in the show's order (list order, or at random without repeating
  // `last`), skipping the entries `tried` already; the first pick of a pass seeds the generator.
  std::int32_t PickIndex(std::int32_t last, const std::vector<bool>& tried, bool firstOfPass);
  // The next entry to show: the splash when due, else the next entry of the pass that names a
  // file; nothing when the pass is over.
  std::optional<Choice> Choose();
  // The basis a picture prepared now has.
  PreparationBasis BasisNow() const;
  // Makes the choice's request from the show now and, with `onThread`, starts its thread.
  void BeginPreparing(Choice& choice, bool onThread);
  // Main thread, when nothing is being prepared: chooses the next entry and starts preparing it.
  void KeepPreparingAhead();
  // After a preparing thread ended: an entry that could not be read is dropped at once and the
  // next one chosen, so a bad entry costs no time at the tick; a tick that came while the
  // picture was being read goes on.
  void PreparationEnded();
  // Waits for the choice's preparation (or runs it now) and redoes it when its basis changed
  // meanwhile; true when it gave a picture, which is then in the stage.
  bool TakePrepared(Choice& choice);
  // Drops a preparation under way, keeping the choice (prepared again at its tick).
  void DropPreparation();
  // Calls OnPictureRefused for a preparation that gave no picture, unless its file was named before.
  void ReportRefused(const std::string& path, const PreparedPicture& prepared);

  Window& window_;
  std::unique_ptr<TTavrelscreen> stage_;
  // The record pictures are prepared with (ApplySettings; the caption of the picture on show and
  // placement at random are set as the show goes), and what preparation carries from one picture
  // to the next.
  PreparationSettings preparation_;
  Rect fittedRect_{};
  std::optional<Bitmap> lastPicture_;
  std::unique_ptr<Timer> slideTimer_;
  std::string currentPicture_;
  std::int32_t pictureIndex_ = -1;
  bool preview_ = false;
  bool splashPending_ = true;
  bool splashUnreadable_ = false;
  bool prepareAhead_ = true;
  bool tickWaiting_ = false;  // a tick came while its picture was still being read
  Pass pass_;
  bool ticked_ = false;  // the first tick came
  std::int32_t listOffset_ = 0;
  std::uint32_t turnMs_ = 0;                // its first tick's delay after the main monitor's
  std::shared_ptr<PicturesOnShow> shared_;  // the show's other monitors; null on one monitor
  std::size_t monitor_ = 0;
  std::set<std::string> refusedNamed_;
  std::optional<Choice> next_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for calls posted to the loop
  Application& app_;
};

}  // namespace tavrel
