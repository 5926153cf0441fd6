// Temporary files the program makes for its own use, such as an unscrambled picture that a
// reader takes only from a file. In a folder others may write, a file is made new or not at all:
// it never writes through an existing file, folder or symbolic link of its name, never replaces
// one, and is readable and writable by its owner only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrel {

// Creates `path` as a new file holding all of `bytes`. False when the name is taken or the file
// cannot be made or written whole; a partly written file is removed again.
bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes the file `path` names (a symbolic link itself, not what it points at); false when
// nothing was removed. Meant for files this program made with WriteNewFile.
bool RemoveFile(const std::string& path);

}  // namespace tavrel
