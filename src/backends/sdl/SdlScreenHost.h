// The SDL backend's windows for start-up: the full-screen show and the preview, and the X11
// foreground window that the show hands back when it ends.
#pragma once

#include <memory>

#include "startup/ScreenHost.h"

namespace tavrel {

std::unique_ptr<ScreenHost> MakeSdlScreenHost();

}  // namespace tavrel
