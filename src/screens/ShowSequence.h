// The run sequence of the full-screen show, one for every backend: from the primitives a backend
// gives (ShowBackend.h) it makes the application on the backend's event source, the show with
// its music and password check, one form per screen the backend opens, runs the loop until the
// show ends, and takes everything down in order: the stages before their windows, the music's
// players before the application.
#pragma once

#include "platform/runtime/Application.h"
#include "screens/ShowBackend.h"

namespace tavrel {

// Runs the show on the real clock. False when the backend could open no window.
bool RunShow(ShowBackend& backend);
// The same sequence on an application the caller made (tests run it on the virtual clock).
bool RunShowOn(ShowBackend& backend, Application& app);

}  // namespace tavrel
