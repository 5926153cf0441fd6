#include "backends/win32/Win32Input.h"

namespace tavrel {

std::optional<FormMessage> FormMessageOf(UINT message, WPARAM wParam) {
  FormMessage form;
  switch (message) {
    case WM_KEYDOWN:
      form.Kind = FormMessageKind::KeyDown;
      form.VirtualKey = static_cast<std::int32_t>(wParam);
      return form;
    case WM_SYSKEYDOWN:
      form.Kind = FormMessageKind::SystemKeyDown;
      form.VirtualKey = static_cast<std::int32_t>(wParam);
      return form;
    case WM_MOUSEMOVE:
      form.Kind = FormMessageKind::MouseMove;
      return form;
    case WM_LBUTTONDOWN:
      form.Kind = FormMessageKind::LeftButtonDown;
      return form;
    case WM_RBUTTONDOWN:
      form.Kind = FormMessageKind::RightButtonDown;
      return form;
    case WM_MBUTTONDOWN:
      form.Kind = FormMessageKind::MiddleButtonDown;
      return form;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      form.Kind = FormMessageKind::ButtonUp;
      return form;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      form.Kind = FormMessageKind::Wheel;
      return form;
    case WM_SYSCOMMAND:
      form.Kind = FormMessageKind::SystemCommand;
      // The low four bits are the system's own.
      form.Command = static_cast<std::int32_t>(wParam & 0xFFF0);
      return form;
    default:
      return std::nullopt;
  }
}

}  // namespace tavrel
