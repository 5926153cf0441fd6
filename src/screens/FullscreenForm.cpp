#include "screens/FullscreenForm.h"

#include "music/MusicPlaylist.h"
#include "platform/system/Random.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "startup/StartupState.h"

namespace tavrel {

std::int32_t MouseMoveBudget = TFullscreenForm::kMouseMoveAllowance;

TFullscreenForm::TFullscreenForm(FullscreenFormHost& host, Application& app)
    : host_(host), app_(app), cursor_([&host](bool visible) { host.SetCursorVisible(visible); }) {
  mouseTimer_ = std::make_unique<Timer>(app_);
  mouseTimer_->SetInterval(kMouseTimerInterval);
  mouseTimer_->OnTimer = [this](Timer&) { MouseTimerTimer(); };
  mouseTimer_->SetEnabled(true);
  FormCreate();
}

TFullscreenForm::~TFullscreenForm() {
  // The driver goes first: its stage ends a running pacing thread and lets go of the window.
  slideshow_.reset();
  mouseTimer_.reset();
}

void TFullscreenForm::FormCreate() {
  Randomize();
  MouseMoveBudget = kMouseMoveAllowance;
}

void TFullscreenForm::FormShow() {
  // The host made the window without a task-bar entry, so there is nothing to hide here.
  SetSaverRunning(false, !Settings().ShowCursor);
  host_.MakeBorderlessFullScreen();
  SetTopmost(host_.Handle(), true);
  StartShowMusic();
  if (slideshow_) {
    slideshow_->Stage().Start();
  } else {
    slideshow_ = std::make_unique<TRunTavrelscreen>(host_.Surface(), app_, false);
  }
  slideshow_->Stage().Invalidate();
  slideshow_->Stage().Update();
}

void TFullscreenForm::MouseTimerTimer() { MouseMoveBudget = kMouseMoveAllowance; }

ExitMode TFullscreenForm::CurrentExitMode() const {
  const TSaverSetting& s = Settings();
  if (s.OnlyEscKeyExit) return ExitMode::EscapeOnly;
  if (s.ShowCursor) return ExitMode::CursorShown;
  return ExitMode::BySwitches;
}

void TFullscreenForm::ApplicationEventsMessage(const FormMessage& message, bool& handled) {
  // Only an exit attempt that passes closes the window; the request itself goes no further.
  if (message.Kind == FormMessageKind::CloseRequest) handled = true;
  if (closed_ || !host_.Visible()) return;
  const TSaverSetting& s = Settings();
  switch (ReactionTo(message.Kind, CurrentExitMode())) {
    case InputReaction::Nothing:
      break;
    case InputReaction::ExitOnEscape:
      if (message.VirtualKey == kVirtualKeyEscape) TryExit();
      break;
    case InputReaction::Exit:
      TryExit();
      break;
    case InputReaction::ExitIfKeyboardPress:
      if (s.KeyboardPress) TryExit();
      break;
    case InputReaction::SpendMoveBudget:
      if (!s.MouseMove) break;
      if (MouseMoveBudget > 0) {
        --MouseMoveBudget;
      } else {
        TryExit();
      }
      break;
    case InputReaction::ExitIfMousePress:
      if (s.MousePress) {
        TryExit();
        handled = true;
      }
      break;
    case InputReaction::Swallow:
      if (message.Command == kSystemCommandScreenSave) handled = true;
      break;
  }
}

void TFullscreenForm::TryExit() {
  SetTopmost(host_.Handle(), false);
  ShowCursor(true);
  if (VerifySaverPassword(host_.Handle(), true)) {
    // Closed: the cursor stays shown and the window hidden while the loop winds down.
    Close();
    return;
  }
  SetTopmost(host_.Handle(), true);
  if (!Settings().ShowCursor) ShowCursor(false);
  MouseMoveBudget = kMouseMoveAllowance;
}

bool TFullscreenForm::VerifySaverPassword(std::int32_t window, bool toggleCursor) {
  if (Startup().HostWindow != 0) return false;
  if (!SaverPasswordCheck) return true;
  if (toggleCursor) ShowCursor(true);
  bool passed = true;  // a check that fails lets the show end
  try {
    passed = SaverPasswordCheck(window);
  } catch (...) {
  }
  // Hidden again also after a failure, so the display counter stays balanced.
  if (toggleCursor) ShowCursor(false);
  return passed;
}

void TFullscreenForm::SetSaverRunning(bool stopping, bool toggleCursor) {
  // There is no system-wide flag to set here; only the cursor changes.
  const bool shown = stopping || Startup().HostWindow != 0;
  if (toggleCursor) ShowCursor(shown);
}

void TFullscreenForm::FormClose() {
  ClearMusic();
  StopMusic();
  if (slideshow_) {
    slideshow_->Stage().Stop();
    slideshow_->SlideTimer().SetEnabled(false);
  }
  SetSaverRunning(true, true);
  if (Startup().RunMode == kRunShow) host_.Hide();
}

void TFullscreenForm::Close() {
  if (closed_) return;
  closed_ = true;
  FormClose();
  app_.Quit();
}

}  // namespace tavrel
