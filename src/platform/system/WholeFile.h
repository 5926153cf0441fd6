// Reading a whole file into memory, for the settings file and picture files.
//
// Only a regular file is read: a folder, device or pipe named like one is refused, and opening
// never waits for a pipe's writer. The read runs to the end of the file; a file that changes size
// meanwhile gives what was there to read. A refusal or failure gives no bytes and says why in
// the system's words ("No such file or directory", "not a regular file", "larger than N bytes").
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavrel {

struct WholeFile {
  std::vector<std::uint8_t> Bytes;  // empty whenever Error is set
  std::string Error;                // empty when the file was read whole
  bool Missing = false;             // nothing exists by that name (Error says so too)
};

// Reads the regular file at `path`; a file of more than `maxBytes` bytes is refused.
WholeFile ReadWholeFile(const std::string& path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace tavrel
