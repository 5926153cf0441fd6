/* Prints "visible" when the pointer's current cursor image has any opaque pixel, else
   "hidden" (XFixes: the cursor the server shows now, whichever window set it). */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cursor_state: no X display\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    fprintf(stderr, "cursor_state: no cursor image\n");
    return 1;
  }
  int opaque = 0;
  for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i) {
    if ((image->pixels[i] >> 24) & 0xFF) opaque = 1;
  }
  puts(opaque ? "visible" : "hidden");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
