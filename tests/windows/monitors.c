/* The monitors and the display scale a Windows program sees: one line per monitor of the virtual
 * screen, "X Y W H" in its physical pixels (the main monitor first), then "dpi N", the system's
 * logical pixels per inch (96 at 100 %, 144 at 150 %, 192 at 200 %). The end-to-end library reads
 * it to prove that Wine shows the saver the display it was given, independently of the saver.
 *
 *   monitors.exe
 */
#include <windows.h>
#include <stdio.h>

static BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM mainFirst) {
  (void)dc;
  (void)rect;
  MONITORINFO info;
  ZeroMemory(&info, sizeof info);
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  /* The first pass prints the main monitor, the second the others. */
  const BOOL isMain = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  if (isMain == (BOOL)mainFirst) {
    printf("%ld %ld %ld %ld\n", info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
           info.rcMonitor.bottom - info.rcMonitor.top);
  }
  return TRUE;
}

int wmain(void) {
  /* Physical pixels whatever the manifest of this small program says. */
  SetProcessDPIAware();
  EnumDisplayMonitors(NULL, NULL, PrintMonitor, TRUE);
  EnumDisplayMonitors(NULL, NULL, PrintMonitor, FALSE);
  HDC screen = GetDC(NULL);
  printf("dpi %d\n", GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(NULL, screen);
  return 0;
}
