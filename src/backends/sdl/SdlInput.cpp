/*
 * Turns SDL events into the messages the full-screen message filter reads. A key press gets a
 * virtual-key number: letters and digits by arithmetic, F11 and F12 by constant, other keys from a
 * table, and 0 otherwise. Alt-held keys and F10 become system key presses. Mouse motion, button
 * presses and releases, and the wheel each get their own kind. Any other event yields nothing.
 */
#include "backends/sdl/SdlInput.h"

#include <array>

namespace tavrel {
namespace {

// Several SDL keys may share one number: left and right Shift both give 16, and keypad Enter gives
// the same 13 as Return.
struct KeyRow {
  SDL_Keycode key;
  std::int32_t virtualKey;
};

// Keys whose virtual-key number is not simply their letter or digit.
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_CLEAR, 12},        {SDLK_RETURN, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},        {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},         {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},       {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},         {SDLK_LEFT, 37},         {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},         {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_LGUI, 91},         {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},          {SDLK_KP_1, 97},         {SDLK_KP_2, 98},         {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},         {SDLK_KP_5, 101},        {SDLK_KP_6, 102},        {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},         {SDLK_KP_9, 105},        {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_ENTER, 13},      {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},   {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},      {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},        {SDLK_F1, 112},          {SDLK_F2, 113},          {SDLK_F3, 114},
    {SDLK_F4, 115},           {SDLK_F5, 116},          {SDLK_F6, 117},          {SDLK_F7, 118},
    {SDLK_F8, 119},           {SDLK_F9, 120},          {SDLK_F10, 121},
};

// F11 and F12 have no table rows and are checked before the scan. F10 is named here because
// IsSystemKey compares against it, so it must stay equal to the table's F10 row (121).
constexpr std::int32_t kVirtualKeyF11 = 122, kVirtualKeyF12 = 123, kVirtualKeyF10 = 121;

struct ButtonRow {
  std::uint8_t button;
  FormMessageKind kind;
};
// A button missing from this table stays FormMessageKind::Other.
constexpr std::array<ButtonRow, 3> kButtons{{
    {SDL_BUTTON_LEFT, FormMessageKind::LeftButtonDown},
    {SDL_BUTTON_RIGHT, FormMessageKind::RightButtonDown},
    {SDL_BUTTON_MIDDLE, FormMessageKind::MiddleButtonDown},
}};

}  // namespace

std::int32_t VirtualKeyOf(SDL_Keycode key) {
  // Lowercase letter codes map to the uppercase letter: SDLK_c gives 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key == SDLK_F11) return kVirtualKeyF11;
  if (key == SDLK_F12) return kVirtualKeyF12;
  // This is a linear scan where the first matching row wins.
  for (const KeyRow& row : kKeys) {
    if (row.key == key) return row.virtualKey;
  }
  return 0;
}

// Alt with any key counts, so Alt+A is a system key, and so is F10 pressed alone.
bool IsSystemKey(std::int32_t virtualKey, bool altHeld) { return altHeld || virtualKey == kVirtualKeyF10; }

std::optional<FormMessage> FormMessageOf(const SDL_Event& event) {
  FormMessage message;
  switch (event.type) {
    case SDL_KEYDOWN: {
      message.VirtualKey = VirtualKeyOf(event.key.keysym.sym);
      // KMOD_ALT covers either Alt key.
      const bool system = IsSystemKey(message.VirtualKey, (event.key.keysym.mod & KMOD_ALT) != 0);
      message.Kind = system ? FormMessageKind::SystemKeyDown : FormMessageKind::KeyDown;
      return message;
    }
    case SDL_MOUSEMOTION:
      message.Kind = FormMessageKind::MouseMove;
      return message;
    case SDL_MOUSEBUTTONDOWN:
      message.Kind = FormMessageKind::Other;
      // There is no break, but the buttons are distinct, so at most one row matches.
      for (const ButtonRow& row : kButtons) {
        if (row.button == event.button.button) message.Kind = row.kind;
      }
      return message;
    // Releases carry no button identity, so every button gives the same kind.
    case SDL_MOUSEBUTTONUP:
      message.Kind = FormMessageKind::ButtonUp;
      return message;
    case SDL_MOUSEWHEEL:
      message.Kind = FormMessageKind::Wheel;
      return message;
    // Key releases, window events and quit requests fall here, and the caller treats them as not
    // input.
    default:
      return std::nullopt;
  }
}

}  // namespace tavrel
