#include "screens/FullscreenForm.h"

#include "platform/graphics/Bitmap.h"
#include "startup/StartupState.h"

namespace tavrel {

TFullscreenForm::TFullscreenForm(FullscreenFormHost& host, Application& app, std::size_t monitor)
    : host_(host), app_(app), monitor_(monitor) {}

TFullscreenForm::~TFullscreenForm() {
  // The driver goes first: its stage ends a running pacing thread and lets go of the window.
  slideshow_.reset();
  if (black_) host_.Surface().OnPaint = {};
}

void TFullscreenForm::FormShow(const ScreenPlace& place) {
  // The host made the window without a task-bar entry, so there is nothing to hide here.
  host_.MakeBorderlessFullScreen();
  host_.SetTopmost(true);
  const MonitorChoice choice = place.Shared ? place.Shared->Choice() : MonitorChoice::OwnPictures;
  if (!ShowsPictures(place.Monitor, choice)) {
    ShowBlack();
    return;
  }
  if (slideshow_) {
    slideshow_->Stage().Start();
  } else {
    slideshow_ = std::make_unique<TRunTavrelscreen>(host_.Surface(), app_, false);
    if (place.Shared) {
      slideshow_->SetPicturesOnShow(place.Shared, place.Monitor);
      slideshow_->SetMonitorStart(StartOfMonitor(place.Monitor, place.Monitors, slideshow_->ShowPeriodMs(), choice));
    }
  }
  slideshow_->Stage().Invalidate();
  slideshow_->Stage().Update();
}

void TFullscreenForm::ShowBlack() {
  black_ = true;
  Window& window = host_.Surface();
  window.OnPaint = [&window] {
    // Tiles of black over the painted area; the window keeps only what lies inside it.
    static constexpr std::int32_t kTile = 256;
    const Bitmap black(kTile, kTile, 0);
    const Rect all = window.ClientRect();
    for (std::int32_t y = all.Top; y < all.Bottom; y += kTile) {
      for (std::int32_t x = all.Left; x < all.Right; x += kTile) window.Present(black, Point{x, y}, std::nullopt);
    }
  };
  window.Invalidate(window.ClientRect());
  window.Update();
}

void TFullscreenForm::FormClose() {
  if (slideshow_) {
    slideshow_->Stage().Stop();
    slideshow_->SlideTimer().SetEnabled(false);
  }
  if (Startup().RunMode == kRunShow) host_.Hide();
}

}  // namespace tavrel
