// The slideshow driver: one show inside one window.
//
// It makes a stage that fills the window, copies the settings onto it, and then, driven by
// SlideTimer, loads the next picture of PictureList, picks a transition style and starts the
// transition. When the stage reports the end of a transition (OnComplete), the timer is armed
// again with ImageInterval seconds, so a show period is the transition's own length plus the
// interval. The first tick comes 100 ms after creation and shows the splash picture, if one is
// due, or the first picture.
//
// Contract for the windows that host it (full-screen show, preview): make it when the window is
// shown, with the window and the application whose loop runs it; it lives as long as the window.
// On close, Stop the stage and disable SlideTimer. Failures inside are swallowed: a picture that
// cannot be read leaves the previous one in the stage, and the show goes on. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {

// The speed setting EffectSpeed2 as the stage's Step (percent) and Delay (ms).
struct TransitionSpeed {
  std::uint16_t Step;
  std::uint16_t Delay;
};
// The speed for EffectSpeed2 1..5; nothing for any other value (the stage keeps its own).
const TransitionSpeed* SpeedFor(std::int32_t effectSpeed2);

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

  // The steps of the show, public for the windows and for tests.
  void ApplySettings();
  void TimerTick();
  void TransitionComplete();
  bool SplashDue();
  void LoadNextPicture();
  void UpdateCaption();
  void StartNextTransition();

 private:
  std::unique_ptr<TTavrelscreen> stage_;
  std::unique_ptr<Timer> slideTimer_;
  std::string currentPicture_;
  std::int32_t pictureIndex_ = -1;
  bool preview_ = false;
  bool splashPending_ = true;
};

}  // namespace tavrel
