// Preparing, loading and saving the settings file beside the program.
//
// Start-up calls PrepareSettingsFile (folders, names, empty lists, the open file), then the
// catalogue (Catalogue.h), then LoadSettings. The settings dialog calls SaveSettings.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

// Works out ExeFolder, SaverBaseName, SettingsFileName, InstallFolder and TempImageFile for the
// running program (ProgramPath()), empties the lists and opens the settings file, and the user's
// own file when there is one. The names are those of the program's long path (LongPathOf): a
// saver started by its short name goes by its long one.
void PrepareSettingsFile();
// The same for the program at `programPath`, as if that program were running: tools use it to
// load a settings file as the saver named NAME in that folder would.
void PrepareSettingsFileFor(const std::string& programPath);

// The builder's folder for a saver of this base name: the registry's (or its stand-in's) default
// value of "Software\Pellumar\<base name>", else of "Software\Pellumar\TavrelPro", followed by a
// separator; when that gives fewer than 3 characters, the first fallback folder when it exists,
// else the last one; on a system without fallback folders (Windows), `exeFolder`, the saver's own.
std::string FindInstallFolder(const std::string& saverBaseName, const std::string& exeFolder);
// The fixed folders tried when the registry names none, in order: /usr/share/tavrel-pro/ and
// /usr/share/tavrel/ on POSIX, none on Windows.
std::vector<std::string> FallbackInstallFolders();

// Reads every key of the table into Settings() and builds EnabledStyles. A key the dialog sets,
// and MultiMonitor, comes from the user's own file when that holds it, every other from the
// settings file.
void LoadSettings();

// Reads the settings file again as it is at that moment, writes the option keys into it in their
// order (adding missing keys at the end of their section; every other line stays, also lines
// another program added since the start) and saves it atomically. Returns false, and says why in
// `failure` in words the dialog can show, when the file exists but cannot be read or is not a
// regular file (it is then not written over), or when a write or the save fails; the file on
// disk is then exactly as it was before.
// A file beside the program that is read-only, or in a folder the user cannot write, is left as
// it is: the save goes to the user's own file instead, and `savedElsewhere` says where and why.
// Once the user has a file of their own, every save goes there. That file holds the keys the
// dialog sets, and whatever lines the user added to it (MultiMonitor, comments), which each save
// keeps as they are; when it exists but cannot be read, or is read-only, it is not changed (false).
// Keys the saver reads but never writes (Author, Website, ScrEmail, MultiMonitor) keep their
// lines byte for byte in either file, and are not added where they are missing.
bool SaveSettings(std::string* failure = nullptr, std::string* savedElsewhere = nullptr);
// The file of a user's own choices for a saver: <UserConfigFolder>/tavrel/<saver name>.002;
// empty when the user has no configuration folder.
std::string UserSettingsFileFor(const std::string& saverBaseName);

// The number of a "Transitions" key, as decimal text with an optional sign; false when the key
// is not a number.
bool ParseStyleKey(const std::string& key, int& number);

}  // namespace tavrel
