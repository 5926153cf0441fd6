/* A plain X11 window for the preview tests: host_window WIDTH HEIGHT [--until-killed] prints the
   new window's id in decimal on standard output and keeps the window until standard input
   closes (or, with --until-killed, until the process is ended). It draws nothing, so what shows
   in it is what the preview drew. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "host_window: no X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, (unsigned)atoi(argv[1]),
                          (unsigned)atoi(argv[2]), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "preview host");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  printf("%lu\n", (unsigned long)window);
  fflush(stdout);
  /* Wait for standard input to close; X events are read and dropped meanwhile. */
  const int watchInput = !(argc > 3 && strcmp(argv[3], "--until-killed") == 0);
  const int xfd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    fd_set fds;
    FD_ZERO(&fds);
    if (watchInput) FD_SET(0, &fds);
    FD_SET(xfd, &fds);
    if (select(xfd + 1, &fds, NULL, NULL, NULL) < 0) break;
    if (watchInput && FD_ISSET(0, &fds)) {
      char buffer[64];
      if (read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
