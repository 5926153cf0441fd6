// The windows the saver opens, behind one small interface that the window backends implement.
//
// Contract: start-up has loaded the settings and the lists, then calls exactly one of the three
// Run functions on the main thread. A Run function creates its window as the application's main
// window, runs the message loop until that window closes, and returns true; it returns false
// when this host does not provide that window (the default), and start-up asks the next host.
// The program's main registers a maker for each backend it was built with, before RunSaver;
// the hosts are made when start-up first needs them, in the order of registration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel {

class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  virtual bool RunSettingsDialog() { return false; }
  virtual bool RunFullscreenShow() { return false; }
  virtual bool RunPreview(std::int32_t /*hostWindow*/) { return false; }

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
