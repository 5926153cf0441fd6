// The settings dialog in GTK 3, as the program's main window in run modes 1 and 2.
#pragma once

namespace tavrel {

// Opens the dialog for the loaded settings (Settings(), Folders().InstallFolder) and runs it
// until it closes; OK saves through SaveSettings. Returns false, showing nothing, when GTK
// cannot open a display.
bool RunSettingsDialogGtk();

}  // namespace tavrel
