// Window messages as the full-screen form's filter sees them: what kind of input each one is.
#include "backends/win32/Win32Input.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using K = FormMessageKind;

TEST(Win32Input, EachMessageIsTheInputItStandsFor) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    // Empty when FormMessageOf is expected to return no message at all, as for a paint or the
    // session's end.
    std::optional<K> kind;
    // Expected VirtualKey and Command fields; 0 where the kind carries neither.
    std::int32_t key, command;
  };
  // A command with low bits set, such as SC_CLOSE | 3, must come back as SC_CLOSE and still count
  // as a close request.
  const Case cases[] = {
      {"a key", WM_KEYDOWN, 'A', K::KeyDown, 'A', 0},
      {"Esc", WM_KEYDOWN, VK_ESCAPE, K::KeyDown, kVirtualKeyEscape, 0},
      {"Alt+F4's key", WM_SYSKEYDOWN, VK_F4, K::SystemKeyDown, VK_F4, 0},
      {"a click", WM_LBUTTONDOWN, MK_LBUTTON, K::LeftButtonDown, 0, 0},
      {"a move", WM_MOUSEMOVE, 0, K::MouseMove, 0, 0},
      {"the system asks for a screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, K::SystemCommand, 0,
       kSystemCommandScreenSave},
      {"the system's bits of a command are dropped", WM_SYSCOMMAND, SC_MOVE | 2, K::SystemCommand, 0, SC_MOVE},
      {"the system menu's close, or Alt+F4 made a command", WM_SYSCOMMAND, SC_CLOSE, K::CloseRequest, 0, SC_CLOSE},
      {"Alt+F4 made a command, with the system's bits", WM_SYSCOMMAND, SC_CLOSE | 3, K::CloseRequest, 0, SC_CLOSE},
      {"another program's close", WM_CLOSE, 0, K::CloseRequest, 0, 0},
      {"the session's end is no input", WM_ENDSESSION, TRUE, std::nullopt, 0, 0},
      {"a paint is no input", WM_PAINT, 0, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<FormMessage> form = FormMessageOf(c.message, c.wParam);
    // Fatal, so that a message expected to be no input but turned into one stops here before
    // *c.kind is read with no value.
    ASSERT_EQ(form.has_value(), c.kind.has_value()) << c.what;
    // Messages that are no input have no fields to compare.
    if (!form) continue;
    EXPECT_EQ(form->Kind, *c.kind) << c.what;
    EXPECT_EQ(form->VirtualKey, c.key) << c.what;
    EXPECT_EQ(form->Command, c.command) << c.what;
  }
}

}  // namespace
}  // namespace tavrel
