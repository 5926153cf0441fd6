// The GTK backend's window for start-up: the settings dialog.
#pragma once

#include <memory>

#include "startup/ScreenHost.h"

namespace tavrel {

std::unique_ptr<ScreenHost> MakeGtkScreenHost();

}  // namespace tavrel
