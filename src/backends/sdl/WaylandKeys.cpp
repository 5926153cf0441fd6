/*
 * Maps an XKB key symbol to the show's virtual-key number. It searches a table of ranges first,
 * then a table of single rows, and the first match wins; a symbol in neither gives 0.
 */
#include "backends/sdl/WaylandKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tavrel {
namespace {

struct KeysymRow {
  std::uint32_t keysym;
  std::int32_t virtualKey;
};

// Ranges of symbols that map one to one onto ranges of virtual keys.
struct KeysymRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t virtualKey;  // of `first`
};

// Each range relies on its symbols being consecutive numbers in xkbcommon. Lower and upper case
// letters share the range starting at 'A', so XKB_KEY_c and XKB_KEY_C both give 'A' + 2 = 'C';
// XKB_KEY_F3 gives 112 + 2 = 114.
constexpr KeysymRange kRanges[] = {
    {XKB_KEY_a, XKB_KEY_z, 'A'},    {XKB_KEY_A, XKB_KEY_Z, 'A'},      {XKB_KEY_0, XKB_KEY_9, '0'},
    {XKB_KEY_F1, XKB_KEY_F12, 112}, {XKB_KEY_KP_0, XKB_KEY_KP_9, 96},
};

// The other keys SdlInput.cpp knows, by their symbols (keypad keys also as they read without
// Num Lock, as SDL names them by their place).
constexpr KeysymRow kKeys[] = {
    {XKB_KEY_BackSpace, 8},     {XKB_KEY_Tab, 9},         {XKB_KEY_ISO_Left_Tab, 9},   {XKB_KEY_Clear, 12},
    {XKB_KEY_Return, 13},       {XKB_KEY_Shift_L, 16},    {XKB_KEY_Shift_R, 16},       {XKB_KEY_Control_L, 17},
    {XKB_KEY_Control_R, 17},    {XKB_KEY_Alt_L, 18},      {XKB_KEY_Alt_R, 18},         {XKB_KEY_ISO_Level3_Shift, 18},
    {XKB_KEY_Pause, 19},        {XKB_KEY_Caps_Lock, 20},  {XKB_KEY_Escape, 27},        {XKB_KEY_space, 32},
    {XKB_KEY_Prior, 33},        {XKB_KEY_Next, 34},       {XKB_KEY_End, 35},           {XKB_KEY_Home, 36},
    {XKB_KEY_Left, 37},         {XKB_KEY_Up, 38},         {XKB_KEY_Right, 39},         {XKB_KEY_Down, 40},
    {XKB_KEY_Print, 44},        {XKB_KEY_Insert, 45},     {XKB_KEY_Delete, 46},        {XKB_KEY_Super_L, 91},
    {XKB_KEY_Super_R, 92},      {XKB_KEY_Menu, 93},       {XKB_KEY_KP_Insert, 96},     {XKB_KEY_KP_End, 97},
    {XKB_KEY_KP_Down, 98},      {XKB_KEY_KP_Next, 99},    {XKB_KEY_KP_Left, 100},      {XKB_KEY_KP_Begin, 101},
    {XKB_KEY_KP_Right, 102},    {XKB_KEY_KP_Home, 103},   {XKB_KEY_KP_Up, 104},        {XKB_KEY_KP_Prior, 105},
    {XKB_KEY_KP_Multiply, 106}, {XKB_KEY_KP_Add, 107},    {XKB_KEY_KP_Enter, 13},      {XKB_KEY_KP_Subtract, 109},
    {XKB_KEY_KP_Decimal, 110},  {XKB_KEY_KP_Delete, 110}, {XKB_KEY_KP_Divide, 111},    {XKB_KEY_Num_Lock, 144},
    {XKB_KEY_Scroll_Lock, 145}, {XKB_KEY_semicolon, 186}, {XKB_KEY_equal, 187},        {XKB_KEY_comma, 188},
    {XKB_KEY_minus, 189},       {XKB_KEY_period, 190},    {XKB_KEY_slash, 191},        {XKB_KEY_grave, 192},
    {XKB_KEY_bracketleft, 219}, {XKB_KEY_backslash, 220}, {XKB_KEY_bracketright, 221}, {XKB_KEY_apostrophe, 222},
};

}  // namespace

std::int32_t VirtualKeyOfKeysym(std::uint32_t keysym) {
  for (const KeysymRange& range : kRanges) {
    if (keysym >= range.first && keysym <= range.last) {
      // The key's offset within its range is added to the number of the range's first key:
      // XKB_KEY_KP_7 gives 96 + 7 = 103.
      return range.virtualKey + static_cast<std::int32_t>(keysym - range.first);
    }
  }
  // Linear search. Several symbols share one number: Shift_L and Shift_R both give 16, and
  // KP_Enter gives the same 13 as Return.
  for (const KeysymRow& row : kKeys) {
    if (row.keysym == keysym) return row.virtualKey;
  }
  // For example, XKB_KEY_F13 lies past the F1 to F12 range and has no row, so it gives 0.
  return 0;
}

}  // namespace tavrel
