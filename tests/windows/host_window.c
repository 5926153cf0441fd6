/* A host window for the preview's end-to-end test, as the system's display settings would give
 * one: a plain top-level window of the given client size. It writes its handle in decimal to
 * FOLDER\handle.txt, then looks every 100 ms at its first child window (the preview) and writes
 * "WIDTH HEIGHT" of the child's client area to FOLDER\child.txt whenever it changes. When
 * FOLDER\resize.txt appears it takes the client size written there, once; when FOLDER\close.txt
 * appears it destroys the window (and with it the preview's child window) and ends.
 * Wine draws no window of one process into another's on screen, so the test reads the child's
 * place from here instead of from the screen.
 *
 *   host_window.exe FOLDER WIDTH HEIGHT
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

static wchar_t closeFile[MAX_PATH], childFile[MAX_PATH], resizeFile[MAX_PATH];
static int resized = 0, lastWidth = -1, lastHeight = -1;

static void ClientSize(HWND window, int width, int height) {
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, GetWindowLongW(window, GWL_STYLE), FALSE);
  SetWindowPos(window, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

static void Look(HWND window) {
  HWND child = FindWindowExW(window, NULL, NULL, NULL);
  if (child) {
    RECT r;
    GetClientRect(child, &r);
    if (r.right != lastWidth || r.bottom != lastHeight) {
      lastWidth = r.right, lastHeight = r.bottom;
      FILE *out = _wfopen(childFile, L"w");
      if (out) {
        fprintf(out, "%d %d\n", lastWidth, lastHeight);
        fclose(out);
      }
    }
  }
  if (!resized && GetFileAttributesW(resizeFile) != INVALID_FILE_ATTRIBUTES) {
    FILE *in = _wfopen(resizeFile, L"r");
    int width = 0, height = 0;
    if (in && fscanf(in, "%d %d", &width, &height) == 2 && width > 0 && height > 0) {
      resized = 1;
      ClientSize(window, width, height);
    }
    if (in) fclose(in);
  }
  if (GetFileAttributesW(closeFile) != INVALID_FILE_ATTRIBUTES) DestroyWindow(window);
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      Look(window);
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      FillRect((HDC)wParam, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
      return 1;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int wmain(int argc, wchar_t **argv) {
  if (argc < 4) return 2;
  wchar_t handleFile[MAX_PATH];
  swprintf(handleFile, MAX_PATH, L"%ls\\handle.txt", argv[1]);
  swprintf(closeFile, MAX_PATH, L"%ls\\close.txt", argv[1]);
  swprintf(childFile, MAX_PATH, L"%ls\\child.txt", argv[1]);
  swprintf(resizeFile, MAX_PATH, L"%ls\\resize.txt", argv[1]);
  const int width = _wtoi(argv[2]), height = _wtoi(argv[3]);
  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.hCursor = LoadCursorW(NULL, IDC_ARROW);
  windowClass.lpszClassName = L"PreviewHostWindow";
  RegisterClassW(&windowClass);
  RECT frame = {0, 0, width, height};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowW(L"PreviewHostWindow", L"Preview Host", style, 100, 100, frame.right - frame.left,
                              frame.bottom - frame.top, NULL, NULL, windowClass.hInstance, NULL);
  if (!window) return 3;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetTimer(window, 1, 100, NULL);
  FILE *out = _wfopen(handleFile, L"w");
  if (!out) return 4;
  fprintf(out, "%ld\n", (long)(LONG_PTR)window);
  fclose(out);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
