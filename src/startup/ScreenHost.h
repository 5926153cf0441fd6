// The windows the saver opens, behind one small interface that the window backends implement.
//
// Contract: before it takes the single-instance lock, start-up asks every host whether it refuses
// the window the run mode needs here (Refusal: no display, a display driver without a screen);
// a refusal ends the program with its reason. Then start-up loads the settings and the lists and
// calls exactly one of the three Run functions on the main thread. A Run function creates its window as the
// application's main window, runs the message loop until that window closes, and returns true; it returns false when
// this host does not provide that window (the default), and start-up asks the next host. The program's main registers a
// maker for each backend it was built with, before RunSaver; the hosts are made when start-up first needs them, in the
// order of registration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrel {

// Which window a run mode opens.
enum class MainWindow { None, SettingsDialog, FullscreenShow, Preview };

class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  virtual bool RunSettingsDialog() { return false; }
  // `hostWindow` 0: the show covers the screen in a window of its own. Otherwise the show draws
  // inside that window of a screen-saver host (a locker, a screen-saver daemon), fills it and
  // follows its size; the host owns the input and ends the program.
  virtual bool RunFullscreenShow(std::int32_t /*hostWindow*/) { return false; }
  virtual bool RunPreview(std::int32_t /*hostWindow*/) { return false; }

  // Why this host cannot open `window` here, in one line; empty when it can try, and for the
  // windows it does not provide.
  virtual std::string Refusal(MainWindow /*window*/) { return {}; }
  // The screen's root window, for a show asked to draw on it; 0 when unknown.
  virtual std::int32_t RootWindow() { return 0; }

  // The window in front now, 0 when unknown; and bringing a window back to the front.
  virtual std::int32_t ForegroundWindow() { return 0; }
  virtual bool SetForegroundWindow(std::int32_t /*window*/) { return false; }
};

using ScreenHostMaker = std::function<std::unique_ptr<ScreenHost>()>;

void RegisterScreenHost(ScreenHostMaker maker);
// Forgets every registered host (for tests).
void ClearScreenHosts();
// The registered hosts, made on first use.
std::vector<ScreenHost*> ScreenHosts();

}  // namespace tavrel
