// The input of the show's own Wayland windows: the seat's keyboard (keymap from the compositor,
// read with xkbcommon) and pointer, as the full-screen window's messages (the same kinds and
// virtual keys SdlInput.h gives for SDL's events), each with the surface it came to: keys to the
// surface with the keyboard focus, the pointer's events to the surface under it.
//
// The pointer's image over our surfaces: none while the show hides the cursor; else the cursor
// theme's arrow at the output's scale, or, with no theme installed, a small arrow of our own, so
// that a visible cursor is always drawn. Set again at every entry of the pointer (the compositor
// forgets it when the pointer leaves). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "screens/FullscreenFormInput.h"

struct wl_buffer;
struct wl_cursor_theme;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace tavrel {

class WaylandDisplay;

class WaylandSeat {
 public:
  explicit WaylandSeat(WaylandDisplay& display);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  // An input message and the surface it came to (null when it is of none known).
  std::function<void(wl_surface*, const FormMessage&)> OnInput;
  // The scale of the output a surface of ours lies on, for the pointer's image.
  std::function<int(wl_surface*)> ScaleOf;

  void SetCursorVisible(bool visible);
  // A surface that is about to be destroyed: no focus refers to it any more.
  void Forget(wl_surface* surface);

 private:
  void Capabilities(std::uint32_t caps);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void Key(std::uint32_t key, std::uint32_t state);
  void ApplyCursor();
  bool ThemeCursor(int scale);
  void BuiltInCursor(int scale);
  void Send(wl_surface* surface, FormMessageKind kind, std::int32_t virtualKey = 0);

  WaylandDisplay& display_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  wl_surface* keyboardFocus_ = nullptr;
  wl_surface* pointerFocus_ = nullptr;
  std::uint32_t enterSerial_ = 0;
  bool cursorVisible_ = true;  // as a new window's pointer, until the show hides it
  wl_surface* cursorSurface_ = nullptr;
  wl_cursor_theme* theme_ = nullptr;
  int themeScale_ = 0;
  wl_buffer* arrow_ = nullptr;  // the built-in arrow
  int arrowScale_ = 0;

  friend struct SeatListeners;
};

}  // namespace tavrel
