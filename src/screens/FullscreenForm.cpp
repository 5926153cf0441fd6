#include "screens/FullscreenForm.h"

#include "startup/StartupState.h"

namespace tavrel {

TFullscreenForm::TFullscreenForm(FullscreenFormHost& host, Application& app) : host_(host), app_(app) {}

TFullscreenForm::~TFullscreenForm() {
  // The driver goes first: its stage ends a running pacing thread and lets go of the window.
  slideshow_.reset();
}

void TFullscreenForm::FormShow() {
  // The host made the window without a task-bar entry, so there is nothing to hide here.
  host_.MakeBorderlessFullScreen();
  host_.SetTopmost(true);
  if (slideshow_) {
    slideshow_->Stage().Start();
  } else {
    slideshow_ = std::make_unique<TRunTavrelscreen>(host_.Surface(), app_, false);
  }
  slideshow_->Stage().Invalidate();
  slideshow_->Stage().Update();
}

void TFullscreenForm::FormClose() {
  if (slideshow_) {
    slideshow_->Stage().Stop();
    slideshow_->SlideTimer().SetEnabled(false);
  }
  if (Startup().RunMode == kRunShow) host_.Hide();
}

}  // namespace tavrel
