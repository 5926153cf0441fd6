// Writing a saver's files safely, wherever the user points tavrel-make.
//
// A saver folder is tavrel-make's own: it makes the folder (or takes an empty folder of the
// user's), and leaves a marker file ".tavrel-make" in it that lists every file it wrote there.
// Run again on that folder, it recognises it by the marker and updates it: it replaces only files
// the marker lists, and removes those it listed before and no longer writes. Anything else is
// refused before a single file is written, with a message that says why:
//   - a folder that is a link, belongs to another user, or that every user may write into (a
//     shared folder where another user could plant links or swap files);
//   - a folder that holds files but no marker (someone else's folder, or the user's own files);
//   - a file to be written whose name is taken by something the marker does not list.
// Nothing is ever opened through a link: every file is written new (created exclusively, never
// following a link, flushed to disk) and then renamed into place. A running saver keeps the old
// program file it runs from, and a full disk leaves the previous file whole.
#pragma once

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

namespace tavrel::make {

// A folder or file tavrel-make will not write; the message says why, in the user's words.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SaverFolder {
 public:
  static constexpr const char* kMarker = ".tavrel-make";

  // Opens `folder`, or makes it (and the folders above it) when it is missing. Throws Refusal.
  explicit SaverFolder(const std::filesystem::path& folder);
  ~SaverFolder();
  SaverFolder(const SaverFolder&) = delete;
  SaverFolder& operator=(const SaverFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Throws Refusal when `name` is taken by something this folder's marker does not list.
  void CheckWritable(const std::string& name) const;
  // The text of a file tavrel-make made here before; empty when there is none.
  std::string ReadOwn(const std::string& name) const;
  // Writes `bytes` as `name`: a new file, flushed, renamed over the old one.
  void Write(const std::string& name, const std::string& bytes, unsigned mode = 0644);
  // Copies the regular file `from` in as `name` the same way.
  void CopyIn(const std::string& name, const std::filesystem::path& from, unsigned mode = 0644);
  // Writes the marker listing every file written now, and removes the files made before that
  // were not written this time.
  void Finish();

 private:
  void WriteFrom(const std::string& name, int source, const std::string* bytes, unsigned mode);

  std::filesystem::path path_;
  int fd_ = -1;
  std::set<std::string> madeBefore_;
  std::set<std::string> madeNow_;
};

// Replaces the regular file `file` (or makes it) with `bytes` the same way, new then renamed,
// making its folder private to the user when missing. Throws Refusal when `file` is a link or no
// regular file, or is not the user's.
void ReplaceUserFile(const std::filesystem::path& file, const std::string& bytes);
// The text of the user's regular file `file`; empty when missing. Throws Refusal as above.
std::string ReadUserFile(const std::filesystem::path& file);
// The text of a regular file of any owner (the system's own; a link is followed, as nothing is
// written); empty when it is missing or no regular file.
std::string ReadSystemFile(const std::filesystem::path& file);

}  // namespace tavrel::make
