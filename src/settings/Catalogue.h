// The content catalogue: the lists of pictures, music, flash, video and web entries, built once
// at start from the content sections of the settings file.
//
// A section holds one entry per key (a file, a folder ending in "\" or "/", an address holding
// "://", or "(Resource) " and a file), with "**" standing for "=", and an enable flag as value.
#pragma once

#include <string>

#include "settings/SaverSetting.h"

namespace tavrel {

// Fills `list` from the settings file's section, every key of it in key order (a content section
// is read whole, past the key-list limit the other sections keep). Folder entries are expanded to
// their pictures when `list` is Settings().PictureList, and to the addresses of their ".url"
// files when it is Settings().WebList; other lists keep the folder itself.
void ReadCatalogueSection(const std::string& section, TextList& list);

// Fills the five lists of Settings() in the order Pictures, Music, Flash, Video, Web.
void ReadCatalogue();

// A saver whose settings list no picture of their own (no settings file, or one without
// "Pictures" entries, such as the settings dialog saves) shows the user's pictures folder
// (UserPicturesFolder) and the folders below it, except hidden ones (names starting with "."),
// each folder's pictures in the order a folder entry gives them, then its sub-folders by name.
// Sets Folders().DefaultPicturesFolder to that folder; otherwise leaves everything as it is.
void AddUserPicturesWithoutAList();

// Checks one entry and completes it: "**" becomes "=" (kept whatever the outcome); an address
// is taken as written; a folder must exist; a "(Resource) " entry needs its file; a file that is
// not where it says is looked for by name in ExeFolder, then in InstallFolder's "sample" folder.
bool ResolveContentPath(std::string& path);

// Appends the .jpg, .gif, .bmp, then .jpeg, .png, .webp, .heic and .heif files of `folder`, mask by
// mask, each mask's names sorted by the locale's collation (LC_COLLATE) without regard to case,
// skipping any path the list already holds (compared exactly, as the file system compares names).
void AddFolderPictures(const std::string& folder, TextList& list);

// Appends the "URL" value of section "InternetShortcut" of each ".url" file of `folder`, in the
// order the system lists them; files without one add nothing.
void AddFolderShortcuts(const std::string& folder, TextList& list);

// The path a content key stands for: every "**" becomes "=", left to right ("***" gives "=*").
std::string EntryPathOfKey(const std::string& key);

// Empties `list`.
void ResetList(TextList& list);

}  // namespace tavrel
