/* Asks the window of the given title to close, as another program (or the system) would, and
 * returns once the window has taken the message (SendMessageTimeoutW), so a test knows it was
 * handled:
 *
 *   close_request.exe TITLE close        WM_CLOSE, as a task manager's "End task" sends it
 *   close_request.exe TITLE sysclose     the system command SC_CLOSE (the system menu, Alt+F4)
 *   close_request.exe TITLE endsession   the session ends: WM_QUERYENDSESSION, then WM_ENDSESSION
 *   close_request.exe TITLE altf4        posts the key-down message of Alt+F4, as the system posts
 *                                        it where no window manager takes the key; returns at once
 *
 * Exit code 0 when the window was found and took the message(s), 3 when there is no such window,
 * 4 when it did not answer within 60 s.
 */
#include <windows.h>
#include <string.h>

static int Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 60000, &result) != 0;
}

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowW(NULL, argv[1]);
  if (!window) return 3;
  int answered = 0;
  if (wcscmp(argv[2], L"close") == 0) {
    answered = Send(window, WM_CLOSE, 0, 0);
  } else if (wcscmp(argv[2], L"sysclose") == 0) {
    answered = Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (wcscmp(argv[2], L"endsession") == 0) {
    answered =
        Send(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) && Send(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  } else if (wcscmp(argv[2], L"altf4") == 0) {
    answered = PostMessageW(window, WM_SYSKEYDOWN, VK_F4, 0x20000001) != 0; /* Alt held, one press */
  } else {
    return 2;
  }
  return answered ? 0 : 4;
}
