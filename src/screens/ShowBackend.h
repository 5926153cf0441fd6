// What the full-screen show (screens/ShowSequence.h) needs from the backend that runs it: the
// primitives only. The show sequence makes the application, the show with its exit rules, cursor,
// mouse-move allowance, password check and music, and one form per screen; the backend gives it
// a window per screen, the event source, the media control maker, the password check and the
// cursor, and routes every screen's events to the show:
//
//   an input of screen S            -> show.Input(S, message, handled), before it is dispatched
//   a request to close S            -> show.Input(S, {CloseRequest}, handled): the exit rules decide
//   the system's own end, or S destroyed by someone else -> show.Close()
//   S's monitor gone                -> show.RemoveScreen(S); a new monitor -> show.AddScreen(host)
//
// Order, on the main thread: OpenScreens (each window given to show.AddScreen), ShowScreens,
// the show starts, ShowStarted, the loop runs until the show closes, StopRouting, the show and
// its music go, CloseScreens, the application goes. A backend keeps no rule of the show.
#pragma once

#include <cstdint>

#include "music/MediaControl.h"
#include "platform/runtime/EventSource.h"

namespace tavrel {

class TShow;

class ShowBackend {
 public:
  virtual ~ShowBackend() = default;

  // Where the show's input and wake-ups come from; lives as long as the backend.
  virtual EventSource& Events() = 0;
  // How the music makes its media control (every track but MP3); empty where there is none.
  virtual MediaControlFactory MediaControls() { return {}; }

  // Opens a window on every screen the show covers and hands each to show.AddScreen; from here
  // on the backend routes events to `show`. False when no window could be opened.
  virtual bool OpenScreens(TShow& show) = 0;
  // Brings the opened windows up: shown, in front, with the keyboard.
  virtual void ShowScreens() {}
  // The show is up on every screen; the loop runs next unless the show closed already.
  virtual void ShowStarted() {}
  // The loop ended: no event reaches the show any more.
  virtual void StopRouting() {}
  // The show and its stages are gone: the windows close.
  virtual void CloseScreens() {}

  // The system's screen-saver password check, in front of `window`: whether the show may end.
  // Where the system leaves no check to the saver, there is no password and every attempt passes.
  virtual bool CheckSaverPassword(std::int32_t /*window*/) { return true; }
  // Shows or hides the mouse cursor over the show's windows (the show keeps one display counter
  // for all its screens, so this is called once per change, not once per screen).
  virtual void SetCursorVisible(bool visible) = 0;
};

}  // namespace tavrel
