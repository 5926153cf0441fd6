// The Windows backend's windows: the full-screen show and the preview. The settings dialog is not
// part of this backend; start-up reports that no host opens it.
#pragma once

#include <memory>

#include "startup/ScreenHost.h"

namespace tavrel {

std::unique_ptr<ScreenHost> MakeWin32ScreenHost();

}  // namespace tavrel
