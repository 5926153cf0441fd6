// The full-screen show, free of any toolkit: one show over one or more screens. It keeps what the
// screens share: the exit rules, the cursor's display counter, the mouse-move allowance, the
// password check and the music; each screen is a TFullscreenForm with its own slideshow driver.
// A backend (ShowBackend.h) hosts it; screens/ShowSequence.h runs it.
//
// Flow of control, on the main thread:
//   the sequence makes the show (the generator is seeded, the allowance full), the backend adds a
//   screen per window (AddScreen), Start shows them all (the cursor hidden, on top, the music and
//   every slideshow started); every input of a screen goes through Input before the backend
//   dispatches it, and an allowed one calls TryExit; TryExit asks the password check in front of
//   that screen and on success Close()s: every screen's slideshow stops and its window hides, the
//   music stops, the cursor shows again, and the application's loop ends. A request to close a
//   window is one more input (FormMessageKind::CloseRequest) and passes the same way; only the
//   system's own end (the session ending, a window destroyed) Close()s at once.
//   A screen added while the show runs starts at once; a screen removed ends its slideshow, and
//   the show goes on on the others (the last one gone ends the show: nothing is left to show on).
//
// Each screen is a monitor of the show's plan (show/MonitorPlan.h): the first screen added is
// the main monitor, 0; a screen added later takes the lowest number no other screen has. The
// drivers share one PicturesOnShow, made from the settings' MultiMonitor, so each starts at its
// own place in the list and its own turn; a show in a host's window has one screen and no plan.
//
// This system has no screen-saver password of its own and no system-wide "a screen saver runs"
// flag: VerifySaverPassword asks the backend's check (which passes where the system has none),
// and SetSaverRunning changes only the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "music/MusicPlaylist.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "screens/FullscreenForm.h"
#include "screens/FullscreenFormCursor.h"
#include "screens/FullscreenFormHost.h"
#include "screens/FullscreenFormInput.h"
#include "screens/ShowBackend.h"

namespace tavrel {

class TShow {
 public:
  static constexpr std::uint32_t kMouseTimerInterval = 2000;
  // Mouse-move messages tolerated before one ends the show, over all its screens together;
  // renewed every MouseTimer tick and after every exit attempt.
  static constexpr std::int32_t kMouseMoveAllowance = 6;

  // `app` and `backend` outlive the show.
  TShow(Application& app, ShowBackend& backend);
  ~TShow();
  TShow(const TShow&) = delete;
  TShow& operator=(const TShow&) = delete;

  // A screen of the show in `host`'s window; once the show started, it starts at once.
  TFullscreenForm& AddScreen(FullscreenFormHost& host);
  // The screen in `host`'s window ends (its monitor went); its form is gone when this returns.
  void RemoveScreen(FullscreenFormHost& host);
  std::size_t ScreenCount() const { return screens_.size(); }
  TFullscreenForm& Screen(std::size_t index) { return *screens_.at(index); }
  TFullscreenForm* ScreenOf(const FullscreenFormHost& host);

  // ---- Event handlers ---------------------------------------------------------------------------
  void Start();
  void MouseTimerTimer();
  // The message filter: sees every input of `screen` before it is dispatched. `handled` set:
  // the input goes no further (always so for a close request).
  void Input(FullscreenFormHost& screen, const FormMessage& message, bool& handled);

  // ---- Own operations ---------------------------------------------------------------------------
  // An exit attempt from the input of `from` (the first screen when null): the password check
  // asks in front of that screen.
  void TryExit(FullscreenFormHost* from = nullptr);
  bool VerifySaverPassword(std::int32_t window, bool toggleCursor);
  void SetSaverRunning(bool stopping, bool toggleCursor);
  // Ends the show once: every screen's FormClose, the music stops, the cursor shows, and the
  // application's loop ends.
  void Close();
  bool Closed() const { return closed_; }
  bool Started() const { return started_; }

  Timer& MouseTimer() { return *mouseTimer_; }
  const CursorDisplayCounter& Cursor() const { return cursor_; }
  std::int32_t MouseMoveBudget() const { return mouseMoveBudget_; }
  void SetMouseMoveBudget(std::int32_t budget) { mouseMoveBudget_ = budget; }

 private:
  ExitMode CurrentExitMode() const;
  std::size_t FreeMonitorNumber() const;
  ScreenPlace PlaceOf(const TFullscreenForm& form) const;
  void ShowCursor(bool show) { cursor_.ShowCursor(show); }
  void SetTopmost(bool on);

  Application& app_;
  ShowBackend& backend_;
  CursorDisplayCounter cursor_;
  std::unique_ptr<Timer> mouseTimer_;
  std::int32_t mouseMoveBudget_ = kMouseMoveAllowance;
  // Declared before the screens, so it goes after them: the players are freed with the show,
  // before the application goes.
  TShowMusic music_;
  std::shared_ptr<PicturesOnShow> pictures_;  // null in a host's window
  std::vector<std::unique_ptr<TFullscreenForm>> screens_;
  bool started_ = false;
  bool closed_ = false;
};

}  // namespace tavrel
