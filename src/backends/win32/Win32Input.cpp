#include "backends/win32/Win32Input.h"

namespace tavrel {

namespace {

// What the message carries besides its kind, taken from its wParam.
enum class Carries { Nothing, VirtualKey, Command };

struct MessageRow {
  UINT message;
  FormMessageKind kind;
  Carries carries;
};

constexpr MessageRow kMessages[] = {
    {WM_KEYDOWN, FormMessageKind::KeyDown, Carries::VirtualKey},
    {WM_SYSKEYDOWN, FormMessageKind::SystemKeyDown, Carries::VirtualKey},
    {WM_MOUSEMOVE, FormMessageKind::MouseMove, Carries::Nothing},
    {WM_LBUTTONDOWN, FormMessageKind::LeftButtonDown, Carries::Nothing},
    {WM_RBUTTONDOWN, FormMessageKind::RightButtonDown, Carries::Nothing},
    {WM_MBUTTONDOWN, FormMessageKind::MiddleButtonDown, Carries::Nothing},
    {WM_LBUTTONUP, FormMessageKind::ButtonUp, Carries::Nothing},
    {WM_RBUTTONUP, FormMessageKind::ButtonUp, Carries::Nothing},
    {WM_MBUTTONUP, FormMessageKind::ButtonUp, Carries::Nothing},
    {WM_MOUSEWHEEL, FormMessageKind::Wheel, Carries::Nothing},
    {WM_MOUSEHWHEEL, FormMessageKind::Wheel, Carries::Nothing},
    {WM_SYSCOMMAND, FormMessageKind::SystemCommand, Carries::Command},
    {WM_CLOSE, FormMessageKind::CloseRequest, Carries::Nothing},
};

}  // namespace

std::optional<FormMessage> FormMessageOf(UINT message, WPARAM wParam) {
  for (const MessageRow& row : kMessages) {
    if (row.message != message) continue;
    FormMessage form;
    form.Kind = row.kind;
    if (row.carries == Carries::VirtualKey) form.VirtualKey = static_cast<std::int32_t>(wParam);
    // The low four bits of a system command are the system's own.
    if (row.carries == Carries::Command) form.Command = static_cast<std::int32_t>(wParam & 0xFFF0);
    // The system menu's close, and Alt+F4 as the system turns it into a command: a close request.
    if (form.Kind == FormMessageKind::SystemCommand && form.Command == SC_CLOSE)
      form.Kind = FormMessageKind::CloseRequest;
    return form;
  }
  return std::nullopt;
}

}  // namespace tavrel
