// Preparing, loading and saving the settings file beside the program.
//
// Start-up calls PrepareSettingsFile (folders, names, empty lists, the open file), then the
// catalogue (Catalogue.h), then LoadSettings. The settings dialog calls SaveSettings.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrel {

// Works out ExeFolder, SaverBaseName, SettingsFileName, InstallFolder and TempImageFile for the
// running program (ProgramPath()), empties the lists and opens the settings file.
void PrepareSettingsFile();
// The same for the program at `programPath`, as if that program were running: tools use it to
// load a settings file as the saver named NAME in that folder would.
void PrepareSettingsFileFor(const std::string& programPath);

// The builder's folder for a saver of this base name: the registry stand-in's default value of
// "Software\Pellumar\<base name>", else of "Software\Pellumar\TavrelPro", followed by a separator;
// when that gives fewer than 3 characters, /usr/share/tavrel-pro/ when it exists, else
// /usr/share/tavrel/.
std::string FindInstallFolder(const std::string& saverBaseName);
// The fixed folders tried when the registry stand-in names none, in order.
std::vector<std::string> FallbackInstallFolders();

// Reads every key of the table into Settings() and builds EnabledStyles.
void LoadSettings();

// Reads the settings file again as it is at that moment, writes the option keys into it in their
// order (adding missing keys at the end of their section; every other line stays, also lines
// another program added since the start) and saves it atomically. Returns false, and says why in
// `failure` in words the dialog can show, when the file exists but cannot be read or is not a
// regular file (it is then not written over), or when a write or the save fails; the file on
// disk is then exactly as it was before. A file beside the program that is read-only, or in a
// folder the user cannot write, is left as it is too: the save goes to the user's own file
// (UserSettingsFileFor) instead, and `savedElsewhere` says where and why; the user's own file,
// when read-only, is not changed (false).
bool SaveSettings(std::string* failure = nullptr, std::string* savedElsewhere = nullptr);
// The settings file a user's own copy of the saver's settings lives in:
// <UserConfigFolder>/tavrel/<saver name>.002; empty when the user has no configuration folder.
std::string UserSettingsFileFor(const std::string& saverBaseName);

// The music player's choice of player: LoadSettings calls this with MediaPlayerMp3, when set.
void SetMediaPlayerMp3Hook(std::function<void(bool useMediaPlayer)> hook);

// The number of a "Transitions" key, as decimal text with an optional sign; false when the key
// is not a number.
bool ParseStyleKey(const std::string& key, int& number);

}  // namespace tavrel
