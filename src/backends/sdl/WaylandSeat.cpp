/*
 * Turns the seat's keyboard and pointer events into FormMessages, passed to OnInput with the
 * surface that has focus, and sets the pointer's cursor. Capabilities gets or gives up the
 * keyboard and pointer proxies as WaylandDisplay reports the seat's capabilities. Their listeners
 * in SeatListeners record the focus surfaces and the enter serial, and call Keymap, Key, Send and
 * ApplyCursor. The compositor's keymap is compiled with xkbcommon; together with the state kept
 * current by modifier events, it turns key codes into virtual keys. The cursor is hidden, taken
 * from the cursor theme or drawn from the built-in arrow, at the scale ScaleOf gives for the
 * focused surface.
 */
#include "backends/sdl/WaylandSeat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "backends/sdl/SdlInput.h"
#include "backends/sdl/WaylandBuffers.h"
#include "backends/sdl/WaylandDisplay.h"
#include "backends/sdl/WaylandKeys.h"

namespace tavrel {
namespace {

// The built-in arrow, for a system without a cursor theme: '#' its light outline, '.' its dark
// body, the hot spot at the top-left corner.
constexpr std::array<std::string_view, 17> kArrow = {
    "#",          "##",         "#.#",     "#..#",     "#...#",    "#....#",    "#.....#",   "#......#", "#.......#",
    "#........#", "#.....####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#", "      ##",
};
// BuiltInCursor pads rows shorter than this with transparent pixels.
constexpr int kArrowWidth = 11;
// At scale 2 the theme is loaded at 48 pixels and shown at buffer scale 2, so it stays 24 surface
// units.
constexpr int kCursorSize = 24;  // the theme's size at scale 1

// Only these three buttons have a press of their own; any other press is sent as Other, and every
// release as ButtonUp.
constexpr std::array<std::pair<std::uint32_t, FormMessageKind>, 3> kButtons{{
    {BTN_LEFT, FormMessageKind::LeftButtonDown},
    {BTN_RIGHT, FormMessageKind::RightButtonDown},
    {BTN_MIDDLE, FormMessageKind::MiddleButtonDown},
}};

}  // namespace

// The listener tables live in static storage for as long as the proxies use them; each entry
// recovers the WaylandSeat from the data pointer.
struct SeatListeners {
  static WaylandSeat& Of(void* data) { return *static_cast<WaylandSeat*>(data); }

  static constexpr wl_keyboard_listener kKeyboard = {
      [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        Of(data).Keymap(format, fd, size);
      },
      [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        // Keys already held when focus enters are not sent as presses.
        Of(data).keyboardFocus_ = surface;
      },
      [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
        // Cleared only while it is still the surface that left, so a late leave does not undo a
        // newer enter.
        if (Of(data).keyboardFocus_ == surface) Of(data).keyboardFocus_ = nullptr;
      },
      [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        Of(data).Key(key, state);
      },
      [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
         std::uint32_t group) {
        // Before any keymap there is no state to update. The group is set as the locked layout,
        // with no depressed or latched layout.
        if (xkb_state* state = Of(data).state_) xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
      },
      [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
  };

  static constexpr wl_pointer_listener kPointer = {
      [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
        WaylandSeat& seat = Of(data);
        seat.pointerFocus_ = surface;
        // set_cursor must carry the serial of the pointer's entry, so the latest one is kept.
        seat.enterSerial_ = serial;
        seat.ApplyCursor();
      },
      [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        if (Of(data).pointerFocus_ == surface) Of(data).pointerFocus_ = nullptr;
      },
      [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {
        // Coordinates are not passed on. The message only says that the pointer moved over the
        // focused surface, which may be null.
        Of(data).Send(Of(data).pointerFocus_, FormMessageKind::MouseMove);
      },
      [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        FormMessageKind kind = FormMessageKind::ButtonUp;
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
          kind = FormMessageKind::Other;
          for (const auto& [code, down] : kButtons) {
            if (code == button) kind = down;
          }
        }
        Of(data).Send(Of(data).pointerFocus_, kind);
      },
      [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {
        // Each axis event gives one Wheel, whatever its axis or amount.
        Of(data).Send(Of(data).pointerFocus_, FormMessageKind::Wheel);
      },
      // Version 5 and up only; the seat is bound at 4 at most.
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };
};

WaylandSeat::WaylandSeat(WaylandDisplay& display) : display_(display), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  cursorSurface_ = wl_compositor_create_surface(display_.Compositor());
  display_.OnSeatCapabilities = [this](std::uint32_t caps) { Capabilities(caps); };
  // The capabilities may already have been reported during WaylandDisplay::Connect, before the
  // callback existed; applying the stored value catches up.
  Capabilities(display_.SeatCapabilities());
}

WaylandSeat::~WaylandSeat() {
  // Unhooked first, so no later capability event reaches a seat being destroyed; Capabilities(0)
  // then gives up the keyboard and pointer.
  display_.OnSeatCapabilities = {};
  Capabilities(0);
  if (theme_) wl_cursor_theme_destroy(theme_);
  if (arrow_) wl_buffer_destroy(arrow_);
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
}

void WaylandSeat::Capabilities(std::uint32_t caps) {
  const bool keys = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool mouse = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
  // A keyboard is requested only when none is held, so repeated capability events with the same
  // bits change nothing.
  if (keys && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(display_.Seat());
    wl_keyboard_add_listener(keyboard_, &SeatListeners::kKeyboard, this);
  } else if (!keys && keyboard_) {
    // Release also tells the compositor but exists only from its version on; an older proxy is
    // only destroyed. Focus is cleared, since no leave will come for it.
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
      wl_keyboard_release(keyboard_);
    } else {
      wl_keyboard_destroy(keyboard_);
    }
    keyboard_ = nullptr;
    keyboardFocus_ = nullptr;
  }
  if (mouse && !pointer_) {
    pointer_ = wl_seat_get_pointer(display_.Seat());
    wl_pointer_add_listener(pointer_, &SeatListeners::kPointer, this);
  } else if (!mouse && pointer_) {
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
      wl_pointer_release(pointer_);
    } else {
      wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    pointerFocus_ = nullptr;
  }
}

void WaylandSeat::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  // Kept until a keymap can be read: keys still end the show, as keys without a number.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_ && size > 0) {
    // Mapped privately and read-only; the fd is closed below on every path.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text),
                                                      strnlen(static_cast<const char*>(text), size),
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(text, size);
      if (keymap) {
        // The old keymap and state are replaced only once the new keymap compiles; the new state
        // starts with no modifiers until the next modifiers event.
        if (state_) xkb_state_unref(state_);
        if (keymap_) xkb_keymap_unref(keymap_);
        keymap_ = keymap;
        state_ = xkb_state_new(keymap_);
      }
    }
  }
  close(fd);
}

void WaylandSeat::Key(std::uint32_t key, std::uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;  // as SDL's key-up: no message of the show's
  std::int32_t virtualKey = 0;
  bool alt = false;
  if (keymap_ && state_) {
    // XKB numbers keys 8 above the kernel's codes.
    const xkb_keycode_t code = key + 8;
    // For example, the kernel's KEY_A, 30, is XKB keycode 38. The layout comes from the state, but
    // the level is always 0, so Shift does not change the symbol looked up.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID && xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0) {
      virtualKey = VirtualKeyOfKeysym(syms[0]);
    }
    // Effective modifiers include latched and locked ones, so a latched or locked Alt counts too.
    alt = xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  }
  // IsSystemKey chooses between a system and a plain key press; without a keymap, virtualKey and
  // alt stay 0 and false.
  Send(keyboardFocus_, IsSystemKey(virtualKey, alt) ? FormMessageKind::SystemKeyDown : FormMessageKind::KeyDown,
       virtualKey);
}

void WaylandSeat::Send(wl_surface* surface, FormMessageKind kind, std::int32_t virtualKey) {
  FormMessage message;
  message.Kind = kind;
  message.VirtualKey = virtualKey;
  // Without OnInput the message is dropped. The surface is null when nothing has focus.
  if (OnInput) OnInput(surface, message);
}

// After this, messages that would have named the surface carry null until the next enter.
void WaylandSeat::Forget(wl_surface* surface) {
  if (keyboardFocus_ == surface) keyboardFocus_ = nullptr;
  if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

void WaylandSeat::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ApplyCursor();
}

void WaylandSeat::ApplyCursor() {
  if (!pointer_ || !pointerFocus_) return;  // set at the pointer's next entry
  if (!cursorVisible_) {
    // A null surface hides the cursor.
    wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
  } else {
    // Without ScaleOf, or when it returns less than 1, scale 1 is used.
    const int scale = std::max(1, ScaleOf ? ScaleOf(pointerFocus_) : 1);
    if (!ThemeCursor(scale)) BuiltInCursor(scale);
  }
  // Flushed at once, so the change reaches the compositor without waiting for another flush.
  wl_display_flush(display_.Display());
}

bool WaylandSeat::ThemeCursor(int scale) {
  // The theme is kept per scale, and a scale change reloads it. A null XCURSOR_THEME loads the
  // default theme.
  if (!theme_ || themeScale_ != scale) {
    if (theme_) wl_cursor_theme_destroy(theme_);
    theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), kCursorSize * scale, display_.Shm());
    themeScale_ = scale;
  }
  if (!theme_) return false;
  wl_cursor* cursor = wl_cursor_theme_get_cursor(theme_, "left_ptr");
  if (!cursor) cursor = wl_cursor_theme_get_cursor(theme_, "default");
  // Only the first image is used, so an animated cursor stays on its first frame.
  if (!cursor || cursor->image_count == 0) return false;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return false;
  wl_surface_set_buffer_scale(cursorSurface_, scale);
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  // Damage larger than the surface marks all of it.
  wl_surface_damage(cursorSurface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(cursorSurface_);
  // The hot spot is in buffer pixels, while set_cursor takes surface units: 8 at scale 2 becomes
  // 4.
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                        static_cast<std::int32_t>(image->hotspot_y) / scale);
  return true;
}

void WaylandSeat::BuiltInCursor(int scale) {
  // At scale 2 the arrow is 22 by 34 pixels, or 2,992 bytes; each arrow cell becomes a 2 by 2
  // block through x / scale and y / scale.
  const int width = kArrowWidth * scale, height = static_cast<int>(kArrow.size()) * scale;
  if (!arrow_ || arrowScale_ != scale) {
    if (arrow_) wl_buffer_destroy(arrow_);
    arrow_ = nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const int fd = WaylandSharedMemory(bytes);
    // Without shared memory there is no arrow: arrow_ stays null and the cursor is left as it was.
    if (fd < 0) return;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      close(fd);
      return;
    }
    auto* pixels = static_cast<std::uint32_t*>(mapped);
    for (int y = 0; y < height; ++y) {
      const std::string_view row = kArrow[static_cast<std::size_t>(y / scale)];
      for (int x = 0; x < width; ++x) {
        const std::size_t column = static_cast<std::size_t>(x / scale);
        const char c = column < row.size() ? row[column] : ' ';
        // ARGB8888, premultiplied: transparent outside the arrow.
        pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c == '#'   ? 0xFFFFFFFFu
                                                                       : c == '.' ? 0xFF000000u
                                                                                  : 0x00000000u;
      }
    }
    // The pixels live in the shared file, so this mapping can go before the pool is made from the
    // same fd.
    munmap(mapped, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(display_.Shm(), fd, static_cast<std::int32_t>(bytes));
    arrow_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
    // A buffer keeps its memory after its pool is destroyed and the fd closed, so arrow_ lives on
    // by itself.
    wl_shm_pool_destroy(pool);
    close(fd);
    arrowScale_ = scale;
  }
  wl_surface_set_buffer_scale(cursorSurface_, scale);
  wl_surface_attach(cursorSurface_, arrow_, 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(cursorSurface_);
  // The hot spot is the top-left corner at any scale.
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_, 0, 0);
}

}  // namespace tavrel
