// File search and existence tests, as the saver's catalogue needs them. SystemPath is the same
// everywhere; the rest is the operating system's (platform/os/<system>/FileSystem.cpp).
//
// Paths in settings files are written on Windows, so every function here reads "\" as a folder
// separator like "/" (SystemPath). A file whose name holds a backslash cannot be named this way.
// A path holding a NUL byte names nothing: it exists as neither file nor folder, and lists no files.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

// The separator this system's own folder names end in ("/", or "\" on Windows).
extern const char kFolderSeparator;

// `path` with every "\" turned into "/", the form the system's file calls take.
std::string SystemPath(std::string path);

// True when `path` names something that is not a folder (symbolic links followed).
bool FileExists(const std::string& path);
// True when `path` names a regular file (symbolic links followed). A pipe, device or socket is
// not one: opening it may wait for a writer or never end, so nothing the show plays or shows is
// opened unless this holds. Asking never opens the file.
bool IsRegularFile(const std::string& path);
// True when `path` names a folder (symbolic links followed).
bool FolderExists(const std::string& path);

// The names (without folder) of the entries of `folder` that are not folders, in the order the
// system lists them; "." and ".." never appear. A folder that cannot be read gives no names.
std::vector<std::string> ListFolderFiles(const std::string& folder);

// The names of the folders inside `folder` that are real folders, not links to one (a link could
// lead out of the tree or round in a loop), in the order the system lists them; "." and ".."
// never appear.
std::vector<std::string> ListFolderFolders(const std::string& folder);

// The full path of the running program; empty when it cannot be read.
std::string RunningProgramPath();

// `path` under the names the user gave its folders and file. Windows starts a screen saver on
// the idle timeout by its short 8.3 name (MY_S~4ZN.SCR for My Saver.scr), and any folder may be
// written short too: each short component becomes its long name, extension kept. Where the long
// names cannot be read (a folder the user may not list), a file name holding "~" becomes the
// shell's display name of the file, which leaves the extension out when the user's settings hide
// it. Unchanged where the system has no short names (POSIX) or nothing better is known.
std::string LongPathOf(const std::string& path);

// The user's configuration folder, without a trailing separator: $XDG_CONFIG_HOME, or ~/.config,
// on POSIX; %APPDATA%, or the roaming application-data known folder, on Windows. Empty when the
// system names none.
std::string UserConfigFolder();

// The user's pictures folder, without a trailing separator: on POSIX, XDG_PICTURES_DIR from the
// user's folder list ($XDG_CONFIG_HOME/user-dirs.dirs, as xdg-user-dirs writes it), else from the
// environment, else ~/Pictures; on Windows the Pictures known folder. Empty when the system names
// none.
std::string UserPicturesFolder();
// The picture folder a user-dirs.dirs text names for the home folder `home`: the value of its
// last XDG_PICTURES_DIR line, "$HOME/..." or an absolute path, quotes and backslash escapes
// undone; empty when it names none, or names the home folder itself (which turns it off).
std::string PicturesFolderOfUserDirs(const std::string& text, const std::string& home);
// The system-wide folders where an installed builder keeps its shared files (read-me, samples,
// backgrounds), in the order a saver without a registry entry for it looks at them:
// /usr/share/tavrel-pro/ and /usr/share/tavrel/ on POSIX. None on Windows: a builder puts its
// files beside the saver there, so the saver's own folder serves.
std::vector<std::string> SharedDataFolders();

// True when this process may create files in `folder` (which must exist).
bool FolderWritable(const std::string& folder);
// True when `path` names a file (symbolic links followed) that is read-only: this process may not
// write it, or its owner marked it read-only (on POSIX no write permission for anyone, which even
// the superuser respects here; on Windows the read-only attribute). False when nothing is there.
bool FileReadOnly(const std::string& path);
// Makes `folder` and any missing folder above it, each new one private to the user (0700).
// True when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace tavrel
