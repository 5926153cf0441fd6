// One screen of the full-screen show, free of any toolkit: TFullscreenForm holds that screen's
// slideshow driver (its own stage, at the screen's size) in a backend window (FullscreenFormHost).
// The show (screens/Show.h) owns the forms and everything they share: the exit rules, the cursor,
// the mouse-move allowance, the password check, the music, and the plan of its monitors
// (show/MonitorPlan.h) by which each driver starts at its own place and turn.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/runtime/Application.h"
#include "screens/FullscreenFormHost.h"
#include "show/MonitorPlan.h"
#include "show/RunTavrelscreen.h"

namespace tavrel {

// Where a screen stands among the monitors of its show.
struct ScreenPlace {
  std::size_t Monitor = 0;   // 0: the main monitor
  std::size_t Monitors = 1;  // how many the show covers
  // Shared by the drivers of one show; null for a show alone in a host's window.
  std::shared_ptr<PicturesOnShow> Shared;
};

class TFullscreenForm {
 public:
  static constexpr std::string_view kCaption = "Screen Show";

  // `host` and `app` outlive the form. `monitor`: its number in the show, 0 the main monitor.
  TFullscreenForm(FullscreenFormHost& host, Application& app, std::size_t monitor = 0);
  ~TFullscreenForm();
  TFullscreenForm(const TFullscreenForm&) = delete;
  TFullscreenForm& operator=(const TFullscreenForm&) = delete;

  // The window goes over its whole screen, on top, and the slideshow starts on it at the place
  // the plan gives its monitor; a monitor the settings keep black gets no slideshow.
  void FormShow(const ScreenPlace& place = {});
  // The slideshow stops; in the show mode the window is hidden.
  void FormClose();
  void SetTopmost(bool on) { host_.SetTopmost(on); }

  FullscreenFormHost& Host() { return host_; }
  const FullscreenFormHost& Host() const { return host_; }
  std::size_t Monitor() const { return monitor_; }
  // Null on a black monitor.
  TRunTavrelscreen* Slideshow() { return slideshow_.get(); }

 private:
  void ShowBlack();

  FullscreenFormHost& host_;
  Application& app_;
  std::size_t monitor_;
  std::unique_ptr<TRunTavrelscreen> slideshow_;
  bool black_ = false;
};

}  // namespace tavrel
