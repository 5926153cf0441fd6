/* destroy_window ID: destroys the X window ID (decimal or 0x hexadecimal) as any client of the
   display may, so a test can take a window away from the program that draws in it. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "destroy_window: no X display\n");
    return 1;
  }
  XDestroyWindow(display, (Window)strtoul(argv[1], NULL, 0));
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
