/*
 * Adapts the SDL backend to the ScreenHost interface. The show and the preview run through their
 * SDL functions, and refusals are checked only for those two windows. Foreground-window queries
 * and changes go to the X11 helpers.
 */
#include "backends/sdl/SdlScreenHost.h"

#include <memory>

#include "backends/sdl/SdlFullscreenShow.h"
#include "backends/sdl/SdlPreview.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/X11Support.h"

namespace tavrel {
namespace {

class SdlScreenHost final : public ScreenHost {
 public:
  bool RunFullscreenShow(std::int32_t hostWindow) override { return RunFullscreenShowSdl(hostWindow); }
  bool RunPreview(std::int32_t hostWindow) override { return RunPreviewSdl(hostWindow); }
  std::string Refusal(MainWindow window) override {
    // Other windows get an empty string, meaning no objection from this backend.
    if (window != MainWindow::FullscreenShow && window != MainWindow::Preview) return {};
    return SdlVideoRefusal();
  }
  std::int32_t RootWindow() override { return X11RootWindow(); }
  std::int32_t ForegroundWindow() override { return X11ActiveWindow(); }
  bool SetForegroundWindow(std::int32_t window) override { return X11ActivateWindow(window); }
};

}  // namespace

std::unique_ptr<ScreenHost> MakeSdlScreenHost() { return std::make_unique<SdlScreenHost>(); }

}  // namespace tavrel
