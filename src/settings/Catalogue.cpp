#include "settings/Catalogue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"
#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

constexpr std::string_view kResourcePrefix = "(Resource) ";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The masks a picture folder is searched with, in the order their files join the list: the three
// formats a folder has always given first, so an existing list keeps its order, then the others.
constexpr std::array<const char*, 8> kPictureMasks = {"*.jpg", "*.gif",  "*.bmp",  "*.jpeg",
                                                      "*.png", "*.webp", "*.heic", "*.heif"};

// Orders names the way the user reads them: by the collation of the user's locale (LC_COLLATE,
// taken from the environment at start-up), letters without regard to case; under the C locale
// that is the byte order of the case-folded names. Names the collation finds equal (only in
// case, or in characters it ignores) fall back to their bytes, so the order never depends on
// the listing's order.
struct FolderOrder {
  std::string folded;
  std::string name;
  bool operator<(const FolderOrder& other) const {
    const int order = std::strcoll(folded.c_str(), other.folded.c_str());
    return order != 0 ? order < 0 : name < other.name;
  }
};

}  // namespace

std::string EntryPathOfKey(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (std::size_t at = 0; at < key.size(); ++at) {
    if (key[at] == '*' && at + 1 < key.size() && key[at + 1] == '*') {
      out += '=';
      ++at;
    } else {
      out += key[at];
    }
  }
  return out;
}

void ResetList(TextList& list) { list.clear(); }

bool ResolveContentPath(std::string& path) {
  path = EntryPathOfKey(path);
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
  // The duplicate test covers the whole list, so it is kept as a set. Paths are compared as the
  // file system compares names: exactly here, where a.jpg and A.jpg are two pictures.
  std::unordered_set<std::string> listed(list.begin(), list.end());
  std::vector<std::string> names;
  std::vector<FolderOrder> ordered;
  for (const char* mask : kPictureMasks) {
    ListFiles(folder, mask, names);
    ordered.clear();
    for (std::string& name : names) ordered.push_back({FoldCase(name), std::move(name)});
    std::sort(ordered.begin(), ordered.end());
    for (const FolderOrder& entry : ordered) {
      std::string path = folder + entry.name;
      if (!listed.insert(path).second) continue;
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
  // Every key: a content section lists what the builder chose to show or play, and a cut list
  // would drop part of it without a word.
  for (const std::string& key : file.ReadAllSectionKeys(section)) {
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

namespace {

void AddPicturesBelow(const std::string& folder, TextList& list, int depth) {
  AddFolderPictures(folder, list);
  // A tree deeper than this is a loop of bind mounts or a machine's own folders, not photos.
  if (depth >= 32) return;
  std::vector<FolderOrder> subFolders;
  for (std::string& name : ListFolderFolders(folder)) {
    if (name.empty() || name.front() == '.') continue;  // hidden: caches, thumbnails, trash
    subFolders.push_back({FoldCase(name), std::move(name)});
  }
  std::sort(subFolders.begin(), subFolders.end());
  for (const FolderOrder& sub : subFolders) AddPicturesBelow(folder + sub.name + kFolderSeparator, list, depth + 1);
}

}  // namespace

void AddUserPicturesWithoutAList() {
  TSaverFolders& folders = Folders();
  folders.DefaultPicturesFolder.clear();
  if (!SettingsFile().ReadAllSectionKeys("Pictures").empty()) return;
  const std::string pictures = UserPicturesFolder();
  if (pictures.empty()) return;
  folders.DefaultPicturesFolder = pictures + kFolderSeparator;
  AddPicturesBelow(folders.DefaultPicturesFolder, Settings().PictureList, 0);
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
