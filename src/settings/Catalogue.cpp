#include "settings/Catalogue.h"

#include <algorithm>
#include <unordered_set>

#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"
#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

constexpr std::string_view kResourcePrefix = "(Resource) ";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Every "**" becomes "=", left to right, so "***" gives "=*".
std::string DoubleStarsToEquals(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '*' && at + 1 < text.size() && text[at + 1] == '*') {
      out += '=';
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

// Orders names the way a person reads them: letters without regard to case, and names that
// differ only in case by their bytes, so the order never depends on the listing's order.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::string fa = FoldCase(a), fb = FoldCase(b);
  return fa != fb ? fa < fb : a < b;
}

}  // namespace

void ResetList(TextList& list) { list.clear(); }

bool ResolveContentPath(std::string& path) {
  path = DoubleStarsToEquals(path);
  if (path.empty()) return false;
  if (path.find("://") != std::string::npos) return true;
  if (EndsInFolderSeparator(path)) return FolderExists(path);
  if (StartsWith(path, kResourcePrefix)) return FileExists(path.substr(kResourcePrefix.size()));
  if (FileExists(path)) return true;

  const std::string name = FileNameOf(path);
  if (name.empty()) return false;
  const TSaverFolders& folders = Folders();
  for (const std::string& candidate :
       {folders.ExeFolder + name, folders.InstallFolder + "sample" + kFolderSeparator + name}) {
    if (FileExists(candidate)) {
      path = candidate;
      return true;
    }
  }
  return false;
}

void AddFolderPictures(const std::string& folder, TextList& list) {
  if (!FolderExists(folder)) return;
  // The duplicate test covers the whole list, so it is kept as a set of folded paths.
  std::unordered_set<std::string> listed;
  for (const std::string& entry : list) listed.insert(FoldCase(entry));
  std::vector<std::string> names;
  for (const char* mask : {"*.jpg", "*.gif", "*.bmp"}) {
    ListFiles(folder, mask, names);
    std::sort(names.begin(), names.end(), NameBefore);
    for (const std::string& name : names) {
      std::string path = folder + name;
      if (!listed.insert(FoldCase(path)).second) continue;
      list.push_back(std::move(path));
    }
  }
}

void AddFolderShortcuts(const std::string& folder, TextList& list) {
  if (!FolderExists(folder)) return;
  std::vector<std::string> names;
  ListFiles(folder, "*.url", names);
  for (const std::string& name : names) {
    const ProfileFile shortcut = ProfileFile::Open(SystemPath(folder + name));
    std::string url = shortcut.ReadString("InternetShortcut", "URL", "");
    if (!url.empty()) list.push_back(std::move(url));
  }
}

void ReadCatalogueSection(const std::string& section, TextList& list) {
  TSaverSetting& record = Settings();
  const ProfileFile& file = SettingsFile();
  const bool pictures = &list == &record.PictureList;
  const bool web = &list == &record.WebList;
  for (const std::string& key : file.ReadSectionKeys(section)) {
    std::string path = key;
    if (!ResolveContentPath(path)) continue;
    if (!file.ReadBool(section, key, true)) continue;
    const bool folder = EndsInFolderSeparator(path) && FolderExists(path);
    if (pictures && folder) {
      AddFolderPictures(path, list);
    } else if (web && folder) {
      AddFolderShortcuts(path, list);
    } else if (web && StartsWith(path, kResourcePrefix)) {
      continue;
    } else {
      list.push_back(std::move(path));
    }
  }
}

void ReadCatalogue() {
  TSaverSetting& record = Settings();
  ReadCatalogueSection("Pictures", record.PictureList);
  ReadCatalogueSection("Music", record.MusicList);
  ReadCatalogueSection("Flash", record.FlashList);
  ReadCatalogueSection("Video", record.VideoList);
  ReadCatalogueSection("Web", record.WebList);
}

}  // namespace tavrel
