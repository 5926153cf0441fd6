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
    std::string failure;
    if (!SaveSettings(&failure) && failure.empty()) failure = "the settings file could not be written";
    return failure;
  });
  view.Attach(form);
  return view.Run();
}

}  // namespace tavrel
