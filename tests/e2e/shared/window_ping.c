/* window_ping WINDOW [SECONDS]: sends the window manager's ping (_NET_WM_PING) to WINDOW and
   waits for the answer, for at most SECONDS (default 30). A toolkit answers a ping when it reads
   it from its X connection, after every event that came before it: GTK 3 reads the next X event
   only once it has dispatched the one before, and SDL moves every earlier event into its queue.
   So an answer means the program has taken all the input sent to it so far.
   Exit status: 0 answered, 1 no answer in time, 2 bad arguments, 3 the window is gone (it was
   never there, or it was destroyed before it answered: the program closed it or ended). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int missing_window = 0;
static int note_error(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadWindow) missing_window = 1;
  return 0;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s WINDOW [SECONDS]\n", argv[0]);
    return 2;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const double seconds = argc > 2 ? atof(argv[2]) : 30.0;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "window_ping: no X display\n");
    return 2;
  }
  XSetErrorHandler(note_error);
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  /* The answer is sent to the root window for structure listeners; listen before asking. */
  XSelectInput(display, root, SubstructureNotifyMask);
  XSelectInput(display, window, StructureNotifyMask);

  /* A stamp of our own, so that the window manager's pings and their answers are told apart. */
  const long stamp = (long)(((unsigned long)getpid() << 12) ^ (unsigned long)(now() * 1000)) & 0x7fffffff;
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)ping;
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = (long)window;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  if (missing_window) return 3;

  const double deadline = now() + seconds;
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display)) {
      XEvent answer;
      XNextEvent(display, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          (Atom)answer.xclient.data.l[0] == ping && answer.xclient.data.l[1] == stamp &&
          (Window)answer.xclient.data.l[2] == window)
        return 0;
      if (answer.type == DestroyNotify && answer.xdestroywindow.window == window) return 3;
    }
    const double left = deadline - now();
    if (left <= 0) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval wait = {(time_t)left, (suseconds_t)((left - (double)(time_t)left) * 1e6)};
    select(fd + 1, &fds, NULL, NULL, &wait);
  }
  fprintf(stderr, "window_ping: window %s did not answer within %g s\n", argv[1], seconds);
  return 1;
}
