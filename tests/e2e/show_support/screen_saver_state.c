/* screen_saver_state: prints the X screen saver's state as the XScreenSaver extension reports it,
   "STATE IDLE_MS", where STATE is off, on, cycle or disabled (disabled: the screen saver and the
   power-saving timers are suspended, or have no timeout). */
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "screen_saver_state: no X display\n");
    return 1;
  }
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) {
    fprintf(stderr, "screen_saver_state: the display has no XScreenSaver extension\n");
    return 1;
  }
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
    fprintf(stderr, "screen_saver_state: the query failed\n");
    return 1;
  }
  const char* state = info->state == ScreenSaverOff     ? "off"
                      : info->state == ScreenSaverOn    ? "on"
                      : info->state == ScreenSaverCycle ? "cycle"
                                                        : "disabled";
  printf("%s %lu\n", state, info->idle);
  XFree(info);
  XCloseDisplay(display);
  return 0;
}
