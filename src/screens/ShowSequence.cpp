/*
 * Runs the show's fixed sequence on a backend. The show lives in an inner scope, so it is
 * destroyed after StopRouting and before CloseScreens.
 */
#include "screens/ShowSequence.h"

#include "platform/runtime/RealApplication.h"
#include "screens/Show.h"

namespace tavrel {

bool RunShow(ShowBackend& backend) {
  RealApplication app(&backend.Events());
  return RunShowOn(backend, app);
}

bool RunShowOn(ShowBackend& backend, Application& app) {
  bool opened = false;
  {
    TShow show(app, backend);
    opened = backend.OpenScreens(show);
    if (opened) {
      backend.ShowScreens();
      show.Start();
      backend.ShowStarted();
      // Returns at once when the show closed already.
      app.Run();
    }
    backend.StopRouting();
  }
  // Runs whether or not any window opened.
  backend.CloseScreens();
  return opened;
}

}  // namespace tavrel
