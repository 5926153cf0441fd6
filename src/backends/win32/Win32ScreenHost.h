// The Windows backend's windows: the settings dialog, the full-screen show and the preview.
#pragma once

#include <memory>

#include "startup/ScreenHost.h"

namespace tavrel {

std::unique_ptr<ScreenHost> MakeWin32ScreenHost();

}  // namespace tavrel
