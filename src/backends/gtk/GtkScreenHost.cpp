#include "backends/gtk/GtkScreenHost.h"

#include "backends/gtk/GtkSettingsDialog.h"

namespace tavrel {
namespace {

class GtkScreenHost final : public ScreenHost {
 public:
  bool RunSettingsDialog() override { return RunSettingsDialogGtk(); }
};

}  // namespace

std::unique_ptr<ScreenHost> MakeGtkScreenHost() { return std::make_unique<GtkScreenHost>(); }

}  // namespace tavrel
