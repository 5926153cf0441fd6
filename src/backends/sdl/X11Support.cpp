/*
 * Works with the X server that runs beside the show. Process-wide error handlers count window
 * errors and end the program when the connection is lost. Short connections of its own, opened
 * from DISPLAY, ask about or act on windows, monitors, the root window and the desktop's dots per
 * inch. SDL's own connection is used to select events on a foreign window and on the root window's
 * RandR changes, which then come through SDL's queue as SDL_SYSWMEVENT and are recognised by
 * X11IsMonitorChange and X11IsDestroyOf. X11WatchMonitors must run first, or X11IsMonitorChange
 * never reports a change.
 */
#include "backends/sdl/X11Support.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/graphics/Font.h"

namespace tavrel {
namespace {

// Counts BadWindow and BadDrawable errors from every connection of the process, as read by
// X11WindowErrors.
std::atomic<std::uint64_t> windowErrors{0};

// Xlib calls this for any protocol error; returning 0 lets the failed request's caller go on with
// its own failure result.
int RecordError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) windowErrors.fetch_add(1);
  return 0;  // every other error is ignored as well: the show goes on
}

// A lost connection to the X server leaves nothing to draw on and no way to learn of the end:
// say so and end at once. Xlib's own handler calls exit(), which runs the program's static
// destructors while the pacing thread may still hold what they destroy.
int ConnectionLost(Display*) {
  static const char message[] = "tavrel: the connection to the X server was lost\n";
  std::fwrite(message, 1, sizeof message - 1, stderr);
  std::_Exit(1);
}

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Each call opens a new connection, closed when the returned pointer goes; it is null when DISPLAY
// is unset or empty or the server does not answer.
DisplayPtr OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  return DisplayPtr(XOpenDisplay(name));
}

}  // namespace

void InstallX11ErrorRecorder() {
  // The static's initialiser runs once per process, even when called from several threads, so the
  // handlers are set only once.
  static const bool installed = [] {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ConnectionLost);
    return true;
  }();
  (void)installed;
}

std::uint64_t X11WindowErrors() { return windowErrors.load(); }

bool X11DisplayAnswers() { return OpenDisplay() != nullptr; }

bool X11WindowSize(std::int64_t window, int& width, int& height) {
  // A zero or negative id never names a window; a failed lookup returns zero from
  // XGetWindowAttributes, and a missing window is counted by RecordError.
  if (window <= 0) return false;
  InstallX11ErrorRecorder();
  DisplayPtr display = OpenDisplay();
  if (!display) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display.get(), static_cast<Window>(window), &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

bool X11WindowExists(std::int64_t window) {
  int width = 0, height = 0;
  return X11WindowSize(window, width, height);
}

std::int32_t X11ActiveWindow() {
  InstallX11ErrorRecorder();
  DisplayPtr display = OpenDisplay();
  if (!display) return 0;
  // With only_if_exists true the atom is None when no window manager has created it, and there is
  // then no active window to report.
  const Atom active = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", True);
  if (active == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::int32_t window = 0;
  if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), active, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    // Xlib hands format-32 data back as unsigned long, so it is read at that width and then
    // narrowed to 32 bits.
    if (type == XA_WINDOW && format == 32 && count == 1) {
      window = static_cast<std::int32_t>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
  }
  return window;
}

bool X11ActivateWindow(std::int32_t window) {
  if (window == 0) return false;
  InstallX11ErrorRecorder();
  DisplayPtr display = OpenDisplay();
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window);
  event.xclient.message_type = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request comes from a pager-like tool: honoured at once
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), DefaultRootWindow(display.get()), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  // The sync makes sure the message has reached the server before the connection closes on return.
  XSync(display.get(), False);
  return true;
}

std::int32_t X11RootWindow() {
  InstallX11ErrorRecorder();
  DisplayPtr display = OpenDisplay();
  if (!display) return 0;
  return static_cast<std::int32_t>(DefaultRootWindow(display.get()));
}

std::int64_t X11WindowOf(SDL_Window* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Any window that is not X11 gives 0. Enabling SDL_SYSWMEVENT lets this window's raw X events
  // reach SDL's queue.
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return static_cast<std::int64_t>(info.info.x11.window);
}

bool X11WatchForeignWindow(SDL_Window* sdlWindow, std::int64_t window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  // The attributes' your_event_mask is this client's current selection, which XSelectInput would
  // otherwise replace, so it is kept and widened.
  if (!XGetWindowAttributes(display, static_cast<Window>(window), &attributes)) return false;
  XSelectInput(display, static_cast<Window>(window), attributes.your_event_mask | StructureNotifyMask | ExposureMask);
  XFlush(display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool X11Monitors(std::vector<Rect>& monitors) {
  DisplayPtr display = OpenDisplay();
  if (!display) return false;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // XRRGetMonitors needs RandR 1.5; any older server is treated as having no monitor list.
  if (!XRRQueryExtension(display.get(), &eventBase, &errorBase) || !XRRQueryVersion(display.get(), &major, &minor) ||
      (major < 1 || (major == 1 && minor < 5)))
    return false;
  int count = 0;
  XRRMonitorInfo* found = XRRGetMonitors(display.get(), DefaultRootWindow(display.get()), True, &count);
  if (!found) return false;
  monitors.clear();
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = found[i];
    // The rectangle is built from corners: a 1920 by 1080 monitor at 1920,0 gives left 1920, top
    // 0, right 3840, bottom 1080.
    const Rect place{m.x, m.y, m.x + m.width, m.y + m.height};
    // The primary monitor goes to the front, so the first entry is the main one; without a primary
    // the server's order stays.
    if (m.primary)
      monitors.insert(monitors.begin(), place);
    else
      monitors.push_back(place);
  }
  XRRFreeMonitors(found);
  return true;
}

namespace {
// Stays -1 until X11WatchMonitors learns RandR's event base from SDL's connection.
int randrEventBase = -1;
}  // namespace

bool X11WatchMonitors(SDL_Window* sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &randrEventBase, &errorBase)) return false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // SDL's own selection (output changes) is kept: a client has one RandR mask per window.
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  XFlush(display);
  return true;
}

bool X11IsMonitorChange(const SDL_Event& event) {
  if (randrEventBase < 0) return false;
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const int type = event.syswm.msg->msg.x11.event.type;
  // RRNotify carries the CRTC and output changes selected above; the screen change arrives as a
  // separate event type.
  return type == randrEventBase + RRScreenChangeNotify || type == randrEventBase + RRNotify;
}

bool X11IsDestroyOf(const SDL_Event& event, std::int64_t window) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // Only a DestroyNotify of exactly that window counts, which SDL delivers once
  // X11WatchForeignWindow has selected StructureNotifyMask on it.
  return x.type == DestroyNotify && x.xdestroywindow.window == static_cast<Window>(window);
}

std::int32_t DotsPerInchOfX11Resources(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi:";
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    // Only the first line that begins with the name decides. An unreadable value, or one outside
    // 48 to 960, gives ScreenDotsPerInch without looking further.
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The value may be fractional ("144.5"); the whole dots are enough.
    std::int32_t dpi = 0;
    // from_chars stops at the decimal point, so "144.5" reads as 144.
    const bool read = std::from_chars(line.data(), line.data() + line.size(), dpi).ec == std::errc();
    if (read && dpi >= 48 && dpi <= 960) return dpi;
    return ScreenDotsPerInch;
  }
  return ScreenDotsPerInch;
}

std::int32_t X11DotsPerInch() {
  DisplayPtr display = OpenDisplay();
  if (!display) return ScreenDotsPerInch;
  const char* resources = XResourceManagerString(display.get());
  // With no resource string on the server, the default dots per inch is used.
  return resources ? DotsPerInchOfX11Resources(resources) : ScreenDotsPerInch;
}

}  // namespace tavrel
