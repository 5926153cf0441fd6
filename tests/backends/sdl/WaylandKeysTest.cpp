#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "backends/sdl/SdlInput.h"
#include "backends/sdl/WaylandKeys.h"

namespace tavrel {
namespace {

// The show's own Wayland windows must give a key the number SDL's windows give the same key: the
// exit rules (Escape only, F10 as a system key) read those numbers.
struct SameKey {
  std::uint32_t keysym;
  SDL_Keycode sdl;
};
constexpr SameKey kSameKeys[] = {
    {XKB_KEY_a, SDLK_a},
    {XKB_KEY_z, SDLK_z},
    {XKB_KEY_0, SDLK_0},
    {XKB_KEY_9, SDLK_9},
    {XKB_KEY_F1, SDLK_F1},
    {XKB_KEY_F10, SDLK_F10},
    {XKB_KEY_F12, SDLK_F12},
    {XKB_KEY_Escape, SDLK_ESCAPE},
    {XKB_KEY_Return, SDLK_RETURN},
    {XKB_KEY_KP_Enter, SDLK_KP_ENTER},
    {XKB_KEY_KP_0, SDLK_KP_0},
    {XKB_KEY_KP_9, SDLK_KP_9},
    {XKB_KEY_space, SDLK_SPACE},
    {XKB_KEY_Alt_L, SDLK_LALT},
    {XKB_KEY_Control_R, SDLK_RCTRL},
    {XKB_KEY_Next, SDLK_PAGEDOWN},
    {XKB_KEY_Delete, SDLK_DELETE},
    {XKB_KEY_apostrophe, SDLK_QUOTE},
    {XKB_KEY_grave, SDLK_BACKQUOTE},
    {XKB_KEY_Num_Lock, SDLK_NUMLOCKCLEAR},
    {XKB_KEY_Super_L, SDLK_LGUI},
};

TEST(WaylandKeys, GiveTheNumbersSdlGivesTheSameKeys) {
  for (const SameKey& key : kSameKeys) {
    EXPECT_EQ(VirtualKeyOfKeysym(key.keysym), VirtualKeyOf(key.sdl)) << "keysym 0x" << std::hex << key.keysym;
    EXPECT_NE(VirtualKeyOfKeysym(key.keysym), 0) << "keysym 0x" << std::hex << key.keysym;
  }
}

TEST(WaylandKeys, ReadShiftedLettersAndKeypadWithoutNumLockAsTheirKeys) {
  struct Case {
    std::uint32_t keysym;
    std::int32_t virtualKey;
  };
  const Case cases[] = {
      {XKB_KEY_A, 'A'},
      {XKB_KEY_Z, 'Z'},
      {XKB_KEY_KP_Insert, 96},
      {XKB_KEY_KP_Prior, 105},
      {XKB_KEY_ISO_Left_Tab, 9},
      // A key with no number is still a key press, numbered 0.
      {XKB_KEY_eacute, 0},
      {XKB_KEY_XF86AudioPlay, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.virtualKey) << "keysym 0x" << std::hex << c.keysym;
}

TEST(WaylandKeys, KeysWithAltAndF10AreSystemKeys) {
  EXPECT_TRUE(IsSystemKey('A', true));
  EXPECT_TRUE(IsSystemKey(VirtualKeyOfKeysym(XKB_KEY_F10), false));
  EXPECT_FALSE(IsSystemKey('A', false));
  EXPECT_FALSE(IsSystemKey(VirtualKeyOfKeysym(XKB_KEY_F9), false));
}

}  // namespace
}  // namespace tavrel
