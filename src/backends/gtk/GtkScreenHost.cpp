/*
 * Provides the GTK screen host, which runs the settings dialog through RunSettingsDialogGtk.
 */
#include "backends/gtk/GtkScreenHost.h"

#include <cstdlib>
#include <string>

#include "backends/gtk/GtkSettingsDialog.h"

namespace tavrel {
namespace {

class GtkScreenHost final : public ScreenHost {
 public:
  bool RunSettingsDialog() override { return RunSettingsDialogGtk(); }
  std::string Refusal(MainWindow window) override {
    // Only the settings dialog can be refused; any other window gets an empty refusal.
    if (window != MainWindow::SettingsDialog) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is unset or empty counts as absent, and either display alone is enough.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return {};
  }
};

}  // namespace

std::unique_ptr<ScreenHost> MakeGtkScreenHost() { return std::make_unique<GtkScreenHost>(); }

}  // namespace tavrel
