// The program: the backends it was built with, in the order start-up asks them for a window,
// then the saver itself. This is the one place that names the backends.
#include "platform/system/MemoryReuse.h"
#include "startup/ScreenHost.h"
#include "startup/Startup.h"

#if TAVREL_WITH_SDL
#include "backends/sdl/SdlScreenHost.h"
#endif
#if TAVREL_WITH_GTK
#include "backends/gtk/GtkScreenHost.h"
#endif
#if TAVREL_WITH_WIN32
#include "backends/win32/Win32ScreenHost.h"
#endif

int main(int argc, char** argv) {
  tavrel::KeepFreedMemoryForReuse();
#if TAVREL_WITH_SDL
  tavrel::RegisterScreenHost(tavrel::MakeSdlScreenHost);
#endif
#if TAVREL_WITH_GTK
  tavrel::RegisterScreenHost(tavrel::MakeGtkScreenHost);
#endif
#if TAVREL_WITH_WIN32
  tavrel::RegisterScreenHost(tavrel::MakeWin32ScreenHost);
#endif
  return tavrel::RunSaver(argc, argv);
}
