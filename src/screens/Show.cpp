#include "screens/Show.h"

#include <algorithm>

#include "platform/system/Random.h"
#include "settings/SaverSetting.h"
#include "startup/StartupState.h"

namespace tavrel {

TShow::TShow(Application& app, ShowBackend& backend)
    : app_(app),
      backend_(backend),
      cursor_([&backend](bool visible) { backend.SetCursorVisible(visible); }),
      music_(backend.MediaControls()) {
  Randomize();
  if (Startup().HostWindow == 0) pictures_ = std::make_shared<PicturesOnShow>(MonitorChoiceOf(Settings().MultiMonitor));
  mouseTimer_ = std::make_unique<Timer>(app_);
  mouseTimer_->SetInterval(kMouseTimerInterval);
  mouseTimer_->OnTimer = [this](Timer&) { MouseTimerTimer(); };
  mouseTimer_->SetEnabled(true);
}

TShow::~TShow() {
  // The screens go first: each stage ends a running pacing thread and lets go of its window.
  screens_.clear();
  mouseTimer_.reset();
}

std::size_t TShow::FreeMonitorNumber() const {
  for (std::size_t number = 0;; ++number) {
    const bool used =
        std::any_of(screens_.begin(), screens_.end(), [number](const auto& form) { return form->Monitor() == number; });
    if (!used) return number;
  }
}

ScreenPlace TShow::PlaceOf(const TFullscreenForm& form) const {
  // A monitor numbered past the count (others before it went) still gets a turn of its own.
  return ScreenPlace{form.Monitor(), std::max(screens_.size(), form.Monitor() + 1), pictures_};
}

TFullscreenForm& TShow::AddScreen(FullscreenFormHost& host) {
  screens_.push_back(std::make_unique<TFullscreenForm>(host, app_, FreeMonitorNumber()));
  TFullscreenForm& form = *screens_.back();
  if (started_ && !closed_) form.FormShow(PlaceOf(form));
  return form;
}

void TShow::RemoveScreen(FullscreenFormHost& host) {
  const auto found =
      std::find_if(screens_.begin(), screens_.end(), [&host](const auto& form) { return &form->Host() == &host; });
  if (found == screens_.end()) return;
  std::unique_ptr<TFullscreenForm> gone = std::move(*found);
  screens_.erase(found);
  gone->FormClose();
  gone.reset();
  if (screens_.empty()) Close();
}

TFullscreenForm* TShow::ScreenOf(const FullscreenFormHost& host) {
  for (auto& form : screens_) {
    if (&form->Host() == &host) return form.get();
  }
  return nullptr;
}

void TShow::Start() {
  started_ = true;
  SetSaverRunning(false, !Settings().ShowCursor);
  music_.Start();
  for (auto& form : screens_) form->FormShow(PlaceOf(*form));
}

void TShow::MouseTimerTimer() { mouseMoveBudget_ = kMouseMoveAllowance; }

ExitMode TShow::CurrentExitMode() const {
  const TSaverSetting& s = Settings();
  if (s.OnlyEscKeyExit) return ExitMode::EscapeOnly;
  if (s.ShowCursor) return ExitMode::CursorShown;
  return ExitMode::BySwitches;
}

void TShow::Input(FullscreenFormHost& screen, const FormMessage& message, bool& handled) {
  // Only an exit attempt that passes closes the windows; the request itself goes no further.
  if (message.Kind == FormMessageKind::CloseRequest) handled = true;
  if (closed_ || !screen.Visible()) return;
  const TSaverSetting& s = Settings();
  switch (ReactionTo(message.Kind, CurrentExitMode())) {
    case InputReaction::Nothing:
      break;
    case InputReaction::ExitOnEscape:
      if (message.VirtualKey == kVirtualKeyEscape) TryExit(&screen);
      break;
    case InputReaction::Exit:
      TryExit(&screen);
      break;
    case InputReaction::ExitIfKeyboardPress:
      if (s.KeyboardPress) TryExit(&screen);
      break;
    case InputReaction::SpendMoveBudget:
      if (!s.MouseMove) break;
      if (mouseMoveBudget_ > 0) {
        --mouseMoveBudget_;
      } else {
        TryExit(&screen);
      }
      break;
    case InputReaction::ExitIfMousePress:
      if (s.MousePress) {
        TryExit(&screen);
        handled = true;
      }
      break;
    case InputReaction::Swallow:
      if (message.Command == kSystemCommandScreenSave) handled = true;
      break;
  }
}

void TShow::SetTopmost(bool on) {
  for (auto& form : screens_) form->SetTopmost(on);
}

void TShow::TryExit(FullscreenFormHost* from) {
  if (closed_) return;
  if (!from && !screens_.empty()) from = &screens_.front()->Host();
  // Every screen lets go of the top, so the password check can come in front of the one asked.
  SetTopmost(false);
  ShowCursor(true);
  if (VerifySaverPassword(from ? from->Handle() : 0, true)) {
    // Closed: the cursor stays shown and the windows hidden while the loop winds down.
    Close();
    return;
  }
  SetTopmost(true);
  if (!Settings().ShowCursor) ShowCursor(false);
  mouseMoveBudget_ = kMouseMoveAllowance;
}

bool TShow::VerifySaverPassword(std::int32_t window, bool toggleCursor) {
  if (Startup().HostWindow != 0) return false;
  if (toggleCursor) ShowCursor(true);
  bool passed = true;  // a check that fails lets the show end
  try {
    passed = backend_.CheckSaverPassword(window);
  } catch (...) {
  }
  // Hidden again also after a failure, so the display counter stays balanced.
  if (toggleCursor) ShowCursor(false);
  return passed;
}

void TShow::SetSaverRunning(bool stopping, bool toggleCursor) {
  // There is no system-wide flag to set here; only the cursor changes.
  const bool shown = stopping || Startup().HostWindow != 0;
  if (toggleCursor) ShowCursor(shown);
}

void TShow::Close() {
  if (closed_) return;
  closed_ = true;
  music_.Stop();
  for (auto& form : screens_) form->FormClose();
  SetSaverRunning(true, true);
  app_.Quit();
}

}  // namespace tavrel
