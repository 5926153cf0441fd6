// One screen of the full-screen show, free of any toolkit: TFullscreenForm holds that screen's
// slideshow driver (its own stage, at the screen's size) in a backend window (FullscreenFormHost).
// The show (screens/Show.h) owns the forms and everything they share: the exit rules, the cursor,
// the mouse-move allowance, the password check and the music.
#pragma once

#include <memory>
#include <string_view>

#include "platform/runtime/Application.h"
#include "screens/FullscreenFormHost.h"
#include "show/RunTavrelscreen.h"

namespace tavrel {

class TFullscreenForm {
 public:
  static constexpr std::string_view kCaption = "Screen Show";

  // `host` and `app` outlive the form.
  TFullscreenForm(FullscreenFormHost& host, Application& app);
  ~TFullscreenForm();
  TFullscreenForm(const TFullscreenForm&) = delete;
  TFullscreenForm& operator=(const TFullscreenForm&) = delete;

  // The window goes over its whole screen, on top, and the slideshow starts on it.
  void FormShow();
  // The slideshow stops; in the show mode the window is hidden.
  void FormClose();
  void SetTopmost(bool on) { host_.SetTopmost(on); }

  FullscreenFormHost& Host() { return host_; }
  const FullscreenFormHost& Host() const { return host_; }
  TRunTavrelscreen* Slideshow() { return slideshow_.get(); }

 private:
  FullscreenFormHost& host_;
  Application& app_;
  std::unique_ptr<TRunTavrelscreen> slideshow_;
};

}  // namespace tavrel
