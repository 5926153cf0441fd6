// Shared pieces of the window-logic tests: hosts that record what the forms ask of their window,
// and a fixture that restores the process-wide settings and start-up state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "backends/headless/HeadlessWindow.h"
#include "screens/FullscreenFormHost.h"
#include "screens/PreviewFormHost.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "startup/StartupState.h"

namespace tavrel::test {

inline constexpr std::int32_t kShowWindowHandle = 4242;

class RecordingFullscreenHost : public FullscreenFormHost {
 public:
  RecordingFullscreenHost() : window(320, 200) {}

  Window& Surface() override { return window; }
  std::int32_t Handle() const override { return kShowWindowHandle; }
  bool Visible() const override { return visible; }
  void MakeBorderlessFullScreen() override { ++fullScreenRequests; }
  void Hide() override { visible = false; }
  void SetCursorVisible(bool shown) override { cursorVisible = shown; }

  HeadlessWindow window;
  bool visible = true;
  bool cursorVisible = true;
  int fullScreenRequests = 0;
};

class RecordingPreviewHost : public PreviewFormHost {
 public:
  RecordingPreviewHost(std::int32_t width, std::int32_t height) : window(width, height) {}
  Window& Surface() override { return window; }
  Rect HostWindowRect() const override { return hostRect; }

  HeadlessWindow window;
  Rect hostRect{100, 50, 252, 162};
};

// Saves and restores Settings() and Startup(), and records SetTopmost calls.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings = Settings();
    savedStartup = Startup();
    Settings() = TSaverSetting();
    Settings().PlayMusic = false;
    Startup() = StartupState{};
    Startup().RunMode = kRunShow;
    SetTopmostHandler([this](std::int32_t window, bool on) { topmost.emplace_back(window, on); });
  }
  void TearDown() override {
    SetTopmostHandler(nullptr);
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

  std::vector<std::pair<std::int32_t, bool>> topmost;
  TSaverSetting savedSettings;
  StartupState savedStartup;
};

}  // namespace tavrel::test
