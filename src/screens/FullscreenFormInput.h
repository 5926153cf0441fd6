// The input the full-screen window's message filter sees, as plain data, and the table that
// decides what each input does to the show.
//
// A backend turns every input event into a FormMessage before it dispatches it and hands it to
// TFullscreenForm::ApplicationEventsMessage. Keys carry their virtual-key number (Esc is 27).
#pragma once

#include <cstdint>

namespace tavrel {

inline constexpr std::int32_t kVirtualKeyEscape = 27;
// The system command that asks to start a screen saver.
inline constexpr std::int32_t kSystemCommandScreenSave = 0xF140;

enum class FormMessageKind : std::uint8_t {
  KeyDown,
  SystemKeyDown,
  MouseMove,
  LeftButtonDown,
  RightButtonDown,
  MiddleButtonDown,
  ButtonUp,
  Wheel,
  SystemCommand,
  // A request to close the window: the close command of its system menu or Alt+F4 (SC_CLOSE), a
  // window manager's close, another program's WM_CLOSE. The show takes it as the key press it
  // stands for, so it ends only where a key may end the show, and through the password check;
  // a close request never closes the window by itself. The system's own end (the session
  // ending) is no request: the backend closes the form at once.
  CloseRequest,
  Other,
};

struct FormMessage {
  FormMessageKind Kind = FormMessageKind::Other;
  std::int32_t VirtualKey = 0;  // key messages
  std::int32_t Command = 0;     // system commands
};

// What the show does with one input, in each of the three exit modes.
enum class InputReaction : std::uint8_t {
  Nothing,
  ExitOnEscape,         // TryExit only for virtual key 27
  Exit,                 // TryExit
  ExitIfKeyboardPress,  // TryExit when KeyboardPress is on
  SpendMoveBudget,      // when MouseMove is on: take one from the budget, or TryExit at 0
  ExitIfMousePress,     // when MousePress is on: TryExit, and the click goes no further
  Swallow,              // marked handled, nothing else
};

// The exit mode the settings select: Esc only wins over a visible cursor, which wins over the
// single switches.
enum class ExitMode : std::uint8_t { EscapeOnly, CursorShown, BySwitches };

// The reaction to an input of `kind` in `mode`.
InputReaction ReactionTo(FormMessageKind kind, ExitMode mode);

}  // namespace tavrel
