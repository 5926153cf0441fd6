/*
 * Runs the settings dialog on the loaded settings through a Win32 view. Its save callback turns a
 * failed SaveSettings that gave no reason into a general failure message.
 */
#include "backends/win32/Win32SettingsDialog.h"

#include <string>

#include "backends/win32/Win32ConfigFormView.h"
#include "screens/ImageConfigForm.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"

namespace tavrel {

bool RunSettingsDialogWin32() {
  Win32ConfigFormView view;
  TDistributeConfigForm form(view, Settings(), Folders().InstallFolder, [] {
    SaveOutcome outcome;
    if (!SaveSettings(&outcome.Failure, &outcome.SavedElsewhere) && outcome.Failure.empty()) {
      outcome.Failure = "the settings file could not be written";
    }
    return outcome;
  });
  view.Attach(form);
  return view.Run();
}

}  // namespace tavrel
