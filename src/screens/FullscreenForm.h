// The full-screen show window's logic, free of any toolkit: TFullscreenForm holds the slideshow
// driver, starts the music, hides the cursor, and ends the show on the input the settings allow.
// A backend window (FullscreenFormHost) hosts it.
//
// Flow of control, on the main thread:
//   the host makes the form (FormCreate runs at once), shows its window and calls FormShow;
//   every input goes through ApplicationEventsMessage before the host dispatches it, and an
//   allowed one calls TryExit; TryExit asks VerifySaverPassword and on success Close()s: FormClose
//   stops music and show, shows the cursor, hides the window, and the application's loop ends.
//   A request to close the window is one more input (FormMessageKind::CloseRequest) and passes
//   the same way; only the system's own end (the session ending, the window destroyed) Close()s
//   at once.
//
// This system has no screen-saver password of its own and no system-wide "a screen saver runs"
// flag: VerifySaverPassword answers true unless a password check is plugged in
// (SaverPasswordCheck), and SetSaverRunning changes only the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "screens/FullscreenFormCursor.h"
#include "screens/FullscreenFormHost.h"
#include "screens/FullscreenFormInput.h"
#include "show/RunTavrelscreen.h"

namespace tavrel {

// Mouse-move messages still tolerated before one ends the show; renewed every MouseTimer tick
// and after every exit attempt.
extern std::int32_t MouseMoveBudget;

class TFullscreenForm {
 public:
  static constexpr std::string_view kCaption = "Screen Show";
  static constexpr std::uint32_t kMouseTimerInterval = 2000;
  static constexpr std::int32_t kMouseMoveAllowance = 6;

  // Runs FormCreate. `host` and `app` outlive the form.
  TFullscreenForm(FullscreenFormHost& host, Application& app);
  ~TFullscreenForm();
  TFullscreenForm(const TFullscreenForm&) = delete;
  TFullscreenForm& operator=(const TFullscreenForm&) = delete;

  // ---- Event handlers ---------------------------------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormClose();
  void MouseTimerTimer();
  // The message filter: sees every input before it is dispatched. `handled` set: the input
  // goes no further (always so for a close request).
  void ApplicationEventsMessage(const FormMessage& message, bool& handled);

  // ---- Own operations ---------------------------------------------------------------------------
  void TryExit();
  bool VerifySaverPassword(std::int32_t window, bool toggleCursor);
  void SetSaverRunning(bool stopping, bool toggleCursor);
  // Closes the window once: FormClose, then the application's loop ends (the main window).
  void Close();
  bool Closed() const { return closed_; }

  TRunTavrelscreen* Slideshow() { return slideshow_.get(); }
  Timer& MouseTimer() { return *mouseTimer_; }
  const CursorDisplayCounter& Cursor() const { return cursor_; }

  // A screen-saver password check, when the system has one: answers whether the show may end.
  // Unset here, so every exit attempt succeeds.
  std::function<bool(std::int32_t window)> SaverPasswordCheck;

 private:
  ExitMode CurrentExitMode() const;
  void ShowCursor(bool show) { cursor_.ShowCursor(show); }

  FullscreenFormHost& host_;
  Application& app_;
  CursorDisplayCounter cursor_;
  std::unique_ptr<Timer> mouseTimer_;
  std::unique_ptr<TRunTavrelscreen> slideshow_;
  bool closed_ = false;
};

}  // namespace tavrel
