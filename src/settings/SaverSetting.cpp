/*
 * Function-local statics hold the process's one settings record and folders. SettingsFile makes an
 * empty store on first use, and ResetSaverData assigns fresh defaults to both.
 */
#include "settings/SaverSetting.h"

namespace tavrel {

TSaverSetting& Settings() {
  static TSaverSetting record;
  return record;
}

TSaverFolders& Folders() {
  static TSaverFolders folders;
  return folders;
}

ProfileFile& SettingsFile() {
  TSaverFolders& folders = Folders();
  if (!folders.SettingsFile) folders.SettingsFile = std::make_unique<ProfileFile>(std::string());
  return *folders.SettingsFile;
}

void ResetSaverData() {
  Settings() = TSaverSetting();
  Folders() = TSaverFolders();
}

}  // namespace tavrel
