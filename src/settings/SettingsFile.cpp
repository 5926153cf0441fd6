#include "settings/SettingsFile.h"

#include <charconv>

#include "platform/system/FileSystem.h"
#include "platform/system/Registry.h"
#include "platform/system/WholeFile.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsTable.h"

namespace tavrel {
namespace {

constexpr const char* kRegistryRoot = "HKEY_LOCAL_MACHINE";
constexpr const char* kBuilderKey = "\\Software\\Pellumar\\";
constexpr const char* kTransitions = "Transitions";

std::string FolderOf(const std::string& path) {
  const auto mark = path.find_last_of("\\/:");
  return mark == std::string::npos ? std::string() : path.substr(0, mark + 1);
}

// A background picture named without a drive or a root is taken from the builder's folder.
bool IsRelativeName(const std::string& name) {
  return name.find(':') == std::string::npos && !IsFolderSeparator(name.front());
}

void ReadKey(const ProfileFile& file, const SettingKey& key, TSaverSetting& record, const std::string& installFolder) {
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(record.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          const std::string def = key.Rule == ReadRule::InstallFolderDefault
                                      ? installFolder + "background" + kFolderSeparator
                                      : std::string(key.DefaultText);
          std::string value = file.ReadString(key.Section, key.Key, def);
          if (key.Rule == ReadRule::BesideInstallFolder && !value.empty() && IsRelativeName(value)) {
            value = installFolder + value;
          }
          record.*member = std::move(value);
        } else if constexpr (std::is_same_v<Value, bool>) {
          record.*member = file.ReadBool(key.Section, key.Key, key.DefaultNumber != 0);
        } else if constexpr (std::is_same_v<Value, std::uint8_t>) {
          const std::int32_t value = file.ReadInteger(key.Section, key.Key, key.DefaultNumber);
          if (key.Rule == ReadRule::CaptionPlace) {
            record.*member = static_cast<std::uint8_t>(value >= 1 && value <= 5 ? value : 0);
          } else {
            record.*member = static_cast<std::uint8_t>(value & 0xFF);
          }
        } else {
          const std::int32_t value = file.ReadInteger(key.Section, key.Key, key.DefaultNumber);
          // A choice out of its range reads as no choice: the default.
          const bool outOfRange = key.Rule == ReadRule::MonitorChoice && (value < 0 || value > 2);
          record.*member = static_cast<Value>(outOfRange ? key.DefaultNumber : value);
        }
      },
      key.Field);
}

// A user's own file made by this version holds the dialog's keys alone. An older version copied
// the whole file beside the program there, and every save wrote every saved key into it: one
// other saved key marks such a copy.
bool HoldsOnlyTheDialogsKeys(const ProfileFile& file) {
  for (const SettingKey& key : SettingsTable()) {
    if (key.Saved && !SetByTheDialog(key) && file.KeyExists(key.Section, key.Key)) return false;
  }
  return true;
}

void WriteKey(ProfileFile& file, const SettingKey& key, const TSaverSetting& record) {
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(record.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          file.WriteString(key.Section, key.Key, record.*member);
        } else if constexpr (std::is_same_v<Value, bool>) {
          file.WriteBool(key.Section, key.Key, record.*member);
        } else {
          // Colours are written as the signed 32-bit integer the platform's colour type is.
          file.WriteInteger(key.Section, key.Key, static_cast<std::int32_t>(record.*member));
        }
      },
      key.Field);
}

}  // namespace

std::vector<std::string> FallbackInstallFolders() { return SharedDataFolders(); }

std::string FindInstallFolder(const std::string& saverBaseName, const std::string& exeFolder) {
  auto value = ReadRegistryDefault(kRegistryRoot, kBuilderKey + saverBaseName);
  if (!value) value = ReadRegistryDefault(kRegistryRoot, std::string(kBuilderKey) + "TavrelPro");
  // The separator is appended whatever the value ends in, so a missing or empty value gives a
  // lone separator, which the length test below sends to the fixed folders.
  std::string folder = value.value_or("") + kFolderSeparator;
  if (folder.size() < 3) {
    // Where the system names no such folders (Windows), the saver's own folder holds what a
    // builder ships with it; no other system's folder is ever looked at.
    const auto fallbacks = FallbackInstallFolders();
    if (fallbacks.empty()) return exeFolder;
    folder = FolderExists(fallbacks.front()) ? fallbacks.front() : fallbacks.back();
  }
  return folder;
}

void PrepareSettingsFile() { PrepareSettingsFileFor(ProgramPath()); }

void PrepareSettingsFileFor(const std::string& programPath) {
  TSaverSetting& record = Settings();
  for (TextList* list : {&record.PictureList, &record.MusicList, &record.FlashList, &record.VideoList, &record.WebList})
    list->clear();

  TSaverFolders& folders = Folders();
  // Started by its short 8.3 name (as Windows does on the idle timeout) or by any other alias of
  // its path, the saver still goes by the name the user gave it: that name's settings file, that
  // name's registry key and per-user file.
  const std::string program = LongPathOf(programPath);
  folders.ExeFolder = FolderOf(program);
  folders.SaverBaseName = FileBaseName(program);
  folders.BesideSettingsFileName = folders.ExeFolder + folders.SaverBaseName + ".002";
  folders.UserSettingsFileName = UserSettingsFileFor(folders.SaverBaseName);
  folders.SettingsFileName = folders.BesideSettingsFileName;
  folders.UserSettings.reset();
  // A saver installed for all users keeps each user's choices in the user's own file, once the
  // dialog saved them there. They are laid over the file beside the program, so the lists,
  // captions, transitions and every other option still come from the saver as installed, also
  // after it is installed again with new pictures. A whole copy an older version made is read
  // as it was, until the next save trims it.
  if (!folders.UserSettingsFileName.empty() && FileExists(folders.UserSettingsFileName)) {
    auto own = std::make_unique<ProfileFile>(ProfileFile::Open(folders.UserSettingsFileName));
    if (HoldsOnlyTheDialogsKeys(*own)) {
      folders.UserSettings = std::move(own);
    } else {
      folders.SettingsFileName = folders.UserSettingsFileName;
    }
  }
  folders.InstallFolder = FindInstallFolder(folders.SaverBaseName, folders.ExeFolder);
  record.TempImageFile = folders.ExeFolder + "tempimagefile";
  folders.SettingsFile = std::make_unique<ProfileFile>(ProfileFile::Open(folders.SettingsFileName));
}

bool ParseStyleKey(const std::string& key, int& number) {
  const char* begin = key.data();
  const char* end = key.data() + key.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, number);
  return error == std::errc() && stop == end && begin != end;
}

void LoadSettings() {
  TSaverSetting& record = Settings();
  const ProfileFile& file = SettingsFile();
  const std::string& installFolder = Folders().InstallFolder;

  // "Transitions" can only take styles away: a key whose value reads false removes style N div 3.
  record.EnabledStyles = DefaultEnabledStyles();
  for (const std::string& key : file.ReadSectionKeys(kTransitions)) {
    if (file.ReadBool(kTransitions, key, false)) continue;
    int number = 0;
    if (!ParseStyleKey(key, number)) continue;
    record.EnabledStyles.Exclude(number / 3);
  }

  const ProfileFile* own = Folders().UserSettings.get();
  for (const SettingKey& key : SettingsTable()) {
    const bool chosen = own != nullptr && ChosenByTheUser(key) && own->KeyExists(key.Section, key.Key);
    ReadKey(chosen ? *own : file, key, record, installFolder);
  }
}

std::string UserSettingsFileFor(const std::string& saverBaseName) {
  const std::string config = UserConfigFolder();
  if (config.empty()) return {};
  return config + kFolderSeparator + "tavrel" + kFolderSeparator + saverBaseName + ".002";
}

namespace {

// Writes the dialog's keys into the user's own file. An older version's whole copy is made anew
// with the dialog's keys alone: whatever else it held is dropped, so from now on the rest comes
// from the file beside the program. A file the dialog made keeps every other line.
// An own file that exists but cannot be read, or that the user made read-only, is not written
// over. `why` says why the save goes there when that is news to the user (empty when the user's
// own file is simply where their choices live).
bool SaveUserSettings(const std::string& why, std::string* failure, std::string* savedElsewhere) {
  TSaverFolders& folders = Folders();
  const std::string& own = folders.UserSettingsFileName;
  const std::string cause = why.empty() ? "" : why + ", and ";
  ProfileFile updated(own);
  if (FileExists(own)) {
    const WholeFile now = ReadWholeFile(own);
    if (!now.Error.empty() && !now.Missing) {
      if (failure != nullptr) {
        *failure = cause + "the settings file " + own + " cannot be read (" + now.Error + "), so it was not changed";
      }
      return false;
    }
    if (FileReadOnly(own)) {
      if (failure != nullptr) *failure = cause + "the settings file " + own + " is read-only, so it was not changed";
      return false;
    }
    // A file the dialog made is changed in its keys alone: every other line the user wrote into
    // it (a comment, the monitors' choice) stays as it is.
    ProfileFile before =
        ProfileFile::FromText(own, std::string_view(reinterpret_cast<const char*>(now.Bytes.data()), now.Bytes.size()));
    if (HoldsOnlyTheDialogsKeys(before)) updated = std::move(before);
  }
  const std::string ownFolder = own.substr(0, own.find_last_of(kFolderSeparator));
  if (!MakeFolders(ownFolder)) {
    if (failure != nullptr) *failure = cause + "the folder " + ownFolder + " cannot be made";
    return false;
  }
  try {
    for (const SettingKey& key : SettingsTable()) {
      if (key.Saved && SetByTheDialog(key)) WriteKey(updated, key, Settings());
    }
    updated.Save();
  } catch (const ProfileError& error) {
    if (failure != nullptr) *failure = error.what();
    return false;
  }
  if (savedElsewhere != nullptr && !why.empty()) {
    *savedElsewhere =
        "The settings were saved to " + own + ", because " + why + ". This saver reads them from there from now on.";
  }
  if (folders.SettingsFileName != folders.BesideSettingsFileName) {
    folders.SettingsFileName = folders.BesideSettingsFileName;
    *folders.SettingsFile = ProfileFile::Open(folders.BesideSettingsFileName);
  }
  folders.UserSettings = std::make_unique<ProfileFile>(std::move(updated));
  return true;
}

}  // namespace

bool SaveSettings(std::string* failure, std::string* savedElsewhere) {
  const TSaverFolders& folders = Folders();
  // A settings file the user made read-only is not replaced, and beside a program installed for
  // all users the folder is not the user's to write: the save goes to the user's own file
  // instead, and the dialog says where. Once a user has a file of their own, it takes their
  // choices, even where the folder beside the program has become writable since: it is laid over
  // that file at every load.
  const std::string& beside = folders.BesideSettingsFileName;
  std::string notTheUsers;
  if (FileReadOnly(beside)) {
    notTheUsers = "the settings file " + beside + " is read-only";
  } else if (FolderExists(folders.ExeFolder) && !FolderWritable(folders.ExeFolder)) {
    notTheUsers = "the folder " + folders.ExeFolder + " cannot be written";
  }
  if (!folders.UserSettingsFileName.empty()) {
    if (FileExists(folders.UserSettingsFileName)) return SaveUserSettings("", failure, savedElsewhere);
    if (!notTheUsers.empty()) return SaveUserSettings(notTheUsers, failure, savedElsewhere);
  } else if (!notTheUsers.empty()) {
    if (failure != nullptr) *failure = notTheUsers + ", so it was not changed";
    return false;
  }
  // The file is read again as it is now, so whatever another program wrote into it since the
  // start survives: only the option keys change. A file that exists but cannot be read whole,
  // or is no regular file, is never written over: what it holds would be lost.
  const std::string& path = SettingsFile().Path();
  const WholeFile now = ReadWholeFile(path);
  if (!now.Error.empty() && !now.Missing) {
    if (failure != nullptr) {
      *failure = "the settings file " + path + " cannot be read (" + now.Error + "), so it was not changed";
    }
    return false;
  }
  // The writes go to a copy: a write the store refuses, or a save that fails, leaves both the
  // file on disk and the open store as they were.
  ProfileFile updated =
      ProfileFile::FromText(path, std::string_view(reinterpret_cast<const char*>(now.Bytes.data()), now.Bytes.size()));
  try {
    for (const SettingKey& key : SettingsTable()) {
      if (key.Saved) WriteKey(updated, key, Settings());
    }
    updated.Save();
  } catch (const ProfileError& error) {
    if (failure != nullptr) *failure = error.what();
    return false;
  }
  *Folders().SettingsFile = std::move(updated);
  return true;
}

}  // namespace tavrel
