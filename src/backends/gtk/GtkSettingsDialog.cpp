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
    std::string failure;
    if (!SaveSettings(&failure)) std::cerr << "tavrel: the settings were not saved: " << failure << "\n";
    return failure;
  });
  view.Attach(form);
  view.Run();
  return true;
}

}  // namespace tavrel
