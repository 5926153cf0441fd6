// Shared pieces of the window-logic tests: hosts that record what the forms ask of their window,
// and a fixture that restores the process-wide settings and start-up state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "backends/headless/HeadlessWindow.h"
#include "screens/FullscreenFormHost.h"
#include "screens/Show.h"
#include "screens/ShowBackend.h"
#include "screens/PreviewFormHost.h"
#include "settings/SaverSetting.h"
#include "startup/StartupState.h"

namespace tavrel::test {

inline constexpr std::int32_t kShowWindowHandle = 4242;

class RecordingFullscreenHost : public FullscreenFormHost {
 public:
  explicit RecordingFullscreenHost(std::int32_t handle = kShowWindowHandle, std::int32_t width = 320,
                                   std::int32_t height = 200)
      : window(width, height), handle(handle) {}

  Window& Surface() override { return window; }
  std::int32_t Handle() const override { return handle; }
  bool Visible() const override { return visible; }
  void MakeBorderlessFullScreen() override { ++fullScreenRequests; }
  void SetTopmost(bool on) override { topmost.push_back(on); }
  void Hide() override { visible = false; }

  HeadlessWindow window;
  std::int32_t handle;
  bool visible = true;
  int fullScreenRequests = 0;
  std::vector<bool> topmost;  // every SetTopmost, in order
};

// A backend that records what the show asks of it and opens the hosts it is given.
class RecordingShowBackend : public ShowBackend {
 public:
  EventSource& Events() override { return events; }
  MediaControlFactory MediaControls() override { return mediaControls; }
  bool OpenScreens(TShow& show) override;
  bool CheckSaverPassword(std::int32_t window) override {
    return passwordCheck ? passwordCheck(window) : ShowBackend::CheckSaverPassword(window);
  }
  void SetCursorVisible(bool shown) override { cursorVisible = shown; }
  void StopRouting() override { ++stopped; }
  void CloseScreens() override { ++closed; }

  struct NoEvents : EventSource {
    bool Pump() override { return false; }
    void WaitFor(std::uint32_t) override {}
    void Wake() override {}
  } events;
  MediaControlFactory mediaControls;
  std::function<bool(std::int32_t window)> passwordCheck;  // unset: no password
  std::vector<RecordingFullscreenHost*> screens;           // what OpenScreens hands to the show
  bool cursorVisible = true;
  int stopped = 0, closed = 0;
};

class RecordingPreviewHost : public PreviewFormHost {
 public:
  RecordingPreviewHost(std::int32_t width, std::int32_t height) : window(width, height) {}
  Window& Surface() override { return window; }
  Rect HostWindowRect() const override { return hostRect; }

  HeadlessWindow window;
  Rect hostRect{100, 50, 252, 162};
};

// Saves and restores Settings() and Startup().
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings = Settings();
    savedStartup = Startup();
    Settings() = TSaverSetting();
    Settings().PlayMusic = false;
    Startup() = StartupState{};
    Startup().RunMode = kRunShow;
  }
  void TearDown() override {
    Settings() = savedSettings;
    Startup() = savedStartup;
  }

  // Exit switches in the order MouseMove, MousePress, KeyboardPress, ShowCursor, OnlyEscKeyExit.
  static void SetExitSwitches(bool mouseMove, bool mousePress, bool keyboardPress, bool showCursor, bool escOnly) {
    TSaverSetting& s = Settings();
    s.MouseMove = mouseMove;
    s.MousePress = mousePress;
    s.KeyboardPress = keyboardPress;
    s.ShowCursor = showCursor;
    s.OnlyEscKeyExit = escOnly;
  }

  TSaverSetting savedSettings;
  StartupState savedStartup;
};

inline bool RecordingShowBackend::OpenScreens(TShow& show) {
  for (RecordingFullscreenHost* host : screens) show.AddScreen(*host);
  return !screens.empty();
}

}  // namespace tavrel::test
