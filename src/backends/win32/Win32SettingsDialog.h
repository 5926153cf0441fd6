// The settings dialog on Windows, as the program's main window in run modes 1 and 2.
#pragma once

namespace tavrel {

// Opens the dialog for the loaded settings (Settings(), Folders().InstallFolder) and runs it
// until it closes; OK saves through SaveSettings. Returns false when the system could not make
// the dialog.
bool RunSettingsDialogWin32();

}  // namespace tavrel
