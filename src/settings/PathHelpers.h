// Small path and text helpers that several parts of the saver share. They keep no state, except
// the program path, which tests and tools may set.
//
// Paths in settings files are written on Windows: "\" and "/" both separate folders, and ":"
// marks a drive, so the file name of C:\Pics\sunset.jpg is sunset.jpg on every system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/FileSystem.h"  // kFolderSeparator

namespace tavrel {

bool IsFolderSeparator(char c);
// True when the last character of `path` is "\" or "/".
bool EndsInFolderSeparator(std::string_view path);
// The text after the last "\", "/" or ":" of `path`; the whole path when it has none.
std::string FileNameOf(std::string_view path);

// 1-based position of `sub` in `text`, the letters A..Z matching a..z; 0 when absent or when
// `sub` is empty. Other characters, accented letters included, match only themselves.
std::int32_t PosNoCase(std::string_view sub, std::string_view text);

// The file name of `path` without its extension: the name is cut before the first occurrence
// of the extension text (the text from its last "."), so x.jpg.jpg gives x.
std::string FileBaseName(std::string_view path);

// The running program's full path: /proc/self/exe, unless SetProgramPath said otherwise.
std::string ProgramPath();
// Makes ProgramPath() answer `path` (empty: the running program again), for tests and for tools
// that load settings as a saver in another folder would.
void SetProgramPath(std::string path);
// ProgramPath() up to and including its last "\", "/" or ":".
std::string ProgramFolder();

// True when `name` matches the wildcard `mask` ("*" any run, "?" any one character), letters
// matching without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask);

// Fills `names` with the names (with extension, without folder) of the files of `folder` that
// match `mask`, in the order the system lists them; folders never appear.
void ListFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& names);

}  // namespace tavrel
