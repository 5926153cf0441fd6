/*
 * Starts GTK, builds the configuration form on a GTK view with the loaded settings and a save
 * callback, and runs the view until it closes.
 */
#include "backends/gtk/GtkSettingsDialog.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string>

#include "backends/gtk/GtkConfigFormView.h"
#include "screens/ImageConfigForm.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"

namespace tavrel {

bool RunSettingsDialogGtk() {
  if (!gtk_init_check(nullptr, nullptr)) return false;

  GtkConfigFormView view;
  TDistributeConfigForm form(view, Settings(), Folders().InstallFolder, [] {
    SaveOutcome outcome;
    // The outcome goes back to the form whether or not saving worked; a failure is also written to
    // standard error.
    if (!SaveSettings(&outcome.Failure, &outcome.SavedElsewhere)) {
      std::cerr << "tavrel: the settings were not saved: " << outcome.Failure << "\n";
    }
    return outcome;
  });
  view.Attach(form);
  view.Run();
  return true;
}

}  // namespace tavrel
