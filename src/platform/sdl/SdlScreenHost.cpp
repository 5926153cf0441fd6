// Registers the SDL backend's windows with start-up: the full-screen show and the preview, and
// the X11 foreground window that the show hands back when it ends.
#include <memory>

#include "platform/sdl/SdlFullscreenShow.h"
#include "platform/sdl/SdlPreview.h"
#include "platform/sdl/X11Support.h"
#include "startup/ScreenHost.h"

namespace tavrel {
namespace {

class SdlScreenHost final : public ScreenHost {
 public:
  bool RunFullscreenShow() override { return RunFullscreenShowSdl(); }
  bool RunPreview(std::int32_t hostWindow) override { return RunPreviewSdl(hostWindow); }
  std::int32_t ForegroundWindow() override { return X11ActiveWindow(); }
  bool SetForegroundWindow(std::int32_t window) override { return X11ActivateWindow(window); }
};

const ScreenHostRegistration kRegistration([] { return std::make_unique<SdlScreenHost>(); });

}  // namespace
}  // namespace tavrel
