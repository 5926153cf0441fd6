// A settings file in the INI format, read and written by the profile-string rules the saver's
// settings files were made for.
//
// Reading:
//   - A line whose first non-blank character is "[" opens a section; its name runs to the last "]"
//     of the line. A header without "]" is an ordinary line of the current section.
//   - Other lines are entries: the key is the text before the first "=", the value the text after
//     it, both without surrounding blanks and tabs; a value quoted with a matching pair of ' or "
//     loses the quotes. A line without "=" is a key with an empty value. Lines starting with ";"
//     are comments, blank lines are nothing.
//   - Section and key names match without regard to case (ASCII letters); the first section and
//     the first key of a name win. Keys are kept as written, "**" included.
//   - A section's key list comes in file order and stops before the key that would take it past
//     16384 bytes, each key counting its length plus one (ReadSectionKeys). The content sections,
//     whose keys are the pictures and music a builder listed, are read whole instead
//     (ReadAllSectionKeys): cutting them would drop listed files without a word.
//   - A string value comes back up to 2047 bytes; a missing key gives the default.
//   - Integers are decimal; a text longer than two characters starting "0x"/"0X", or one starting
//     "$", is hexadecimal (up to 32 bits, wrapping to negative as the platform's integer does).
//     A text that does not convert, or a missing key, gives the default.
//   - Booleans are integers read with the default 0 or 1; anything but 0 is true.
//
// Writing changes the copy in memory: a write replaces the value of the first matching key (the
// text up to its "=" stays as it was), or adds the key after the last entry of its section, or
// adds the section at the end of the file. Every other byte stays as it was: comments, unknown
// sections and keys, their order, blank lines, line endings (CRLF or LF, taken from the file;
// new files use CRLF) and text in any 8-bit encoding. Save() writes the whole file atomically
// (a new file in the same folder, flushed, then renamed over the old one), so a save that fails
// leaves the previous file whole.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrel {

// A write or save the store refuses: a name or value it cannot hold, or a file it cannot write.
class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProfileFile {
 public:
  static constexpr std::size_t kKeyListBytes = 16384;
  static constexpr std::size_t kMaxValueLength = 2047;

  // An empty store for `path`; nothing is read.
  explicit ProfileFile(std::string path);
  // Reads `path`. A file that is missing or cannot be read gives an empty store: every read
  // then gives its default.
  static ProfileFile Open(const std::string& path);
  // Parses `bytes` as the content of a file at `path`.
  static ProfileFile FromText(std::string path, std::string_view bytes);

  const std::string& Path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  // The section's keys in file order, cut where the next key would pass kKeyListBytes.
  std::vector<std::string> ReadSectionKeys(std::string_view section) const;
  // Every key of the section in file order, however long the list.
  std::vector<std::string> ReadAllSectionKeys(std::string_view section) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Throw ProfileError for a section or key that a line cannot hold (empty, line breaks, "]" in a
  // section name, "=" in a key, a key starting with "[" or ";") or a value with a line break.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The file's bytes as they would be saved now.
  std::string Text() const;
  // Writes Text() to Path() atomically; throws ProfileError saying what failed and where.
  void Save() const;

 private:
  struct Line {
    std::string raw;          // the line as in the file, line ending included
    bool entry = false;       // a key line (not a comment, not blank)
    std::string key;          // the key as written, trimmed
    std::size_t valueAt = 0;  // offset in raw just after "=", or npos when the line has none
  };
  struct Section {
    std::string name;         // as written in the header; empty for the lines before the first header
    std::vector<Line> lines;  // lines[0] is the header, except for the leading unnamed section
    std::unordered_map<std::string, std::size_t> firstKey;  // folded key -> index in lines
    std::size_t lastEntry = 0;                              // index of the last entry line, 0 when none
    bool hasHeader = false;
  };

  void Parse(std::string_view bytes);
  void AddLine(Section& section, std::string raw);
  const Line* FindLine(std::string_view section, std::string_view key) const;
  std::string LineEnding() const { return crlf_ ? "\r\n" : "\n"; }

  std::string path_;
  std::vector<Section> sections_;                              // sections_[0] is the unnamed leading part
  std::unordered_map<std::string, std::size_t> firstSection_;  // folded name -> index
  bool crlf_ = true;
};

// Converts profile integer text: decimal, "0x"/"0X" (longer than two characters) or "$" hex.
// Returns false when the text does not convert.
bool ParseProfileInteger(std::string_view text, std::int32_t& out);

// Folds the ASCII letters A..Z to a..z; every other byte stays.
std::string FoldCase(std::string_view text);

}  // namespace tavrel
