/*
 * Runs the settings form in a GTK window and saves through the settings file when the form asks.
 * It also gives a ScreenHostRegistration a factory for a host whose RunSettingsDialog runs this
 * dialog.
 */
#include "platform/gtk/GtkSettingsDialog.h"

#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/gtk/GtkConfigFormView.h"
#include "screens/ImageConfigFormP.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"
#include "startup/ScreenHost.h"

namespace tavrel {

bool RunSettingsDialogGtk() {
  // Returns false when GTK cannot initialise, for instance when there is no display; nothing is
  // shown then.
  if (!gtk_init_check(nullptr, nullptr)) return false;

  GtkConfigFormView view;
  TDistributeConfigForm form(view, Settings(), Folders().InstallFolder, [] {
    std::string failure;
    // A failed save is only reported on standard error.
    if (!SaveSettings(&failure)) std::cerr << "tavrel: the settings were not saved: " << failure << "\n";
  });
  view.Attach(form);
  view.Run();
  return true;
}

namespace {

class GtkScreenHost final : public ScreenHost {
 public:
  bool RunSettingsDialog() override { return RunSettingsDialogGtk(); }
};

const ScreenHostRegistration kRegistration([] { return std::make_unique<GtkScreenHost>(); });

}  // namespace

}  // namespace tavrel
