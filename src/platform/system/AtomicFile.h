// Replacing a file's content so that a reader (or a crash) sees either the old file whole or the
// new one whole: the bytes go to a new file in the same folder, are flushed to disk, and the new
// file is renamed over the old one. A failure at any step removes the new file and leaves the old
// one untouched.
//
// A symbolic link at the path is followed to a regular file only, and that file is replaced
// (the link stays); a link to nothing or to anything else, or a path that names something other
// than a regular file, is refused. The new file has a hidden name of its own that no user picks;
// new files that earlier saves left behind when they were killed are removed first, and only
// files the system can tell are such leftovers (never a user's file of a similar name).
#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// Returns an empty text on success, otherwise what failed and where.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tavrel
