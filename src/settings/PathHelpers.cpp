/*
 * Stateless path and text helpers: a name is split at the last backslash, slash or colon, and
 * letter matching folds only ASCII A..Z. The program path comes from a function-local override and
 * falls back to the running program's path while that override is empty.
 */
#include "settings/PathHelpers.h"

#include "platform/system/FileSystem.h"

namespace tavrel {
namespace {

// Only ASCII capitals change, so the bytes of multi-byte characters pass as they are.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string& ProgramPathOverride() {
  static std::string path;
  return path;
}

// The colon counts so that a drive letter ends the folder: C:x.jpg gives x.jpg.
std::size_t LastNameMark(std::string_view path) { return path.find_last_of("\\/:"); }

}  // namespace

bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

bool EndsInFolderSeparator(std::string_view path) { return !path.empty() && IsFolderSeparator(path.back()); }

std::string FileNameOf(std::string_view path) {
  const auto mark = LastNameMark(path);
  return std::string(mark == std::string_view::npos ? path : path.substr(mark + 1));
}

std::int32_t PosNoCase(std::string_view sub, std::string_view text) {
  if (sub.empty() || sub.size() > text.size()) return 0;
  for (std::size_t at = 0; at + sub.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < sub.size() && Fold(text[at + i]) == Fold(sub[i])) ++i;
    // Adds one to be 1-based: "b" in "ab" gives 2.
    if (i == sub.size()) return static_cast<std::int32_t>(at + 1);
  }
  return 0;
}

std::string FileBaseName(std::string_view path) {
  const std::string name = FileNameOf(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  const std::string extension = name.substr(dot);
  // A name that is all extension, such as .bashrc, gives an empty string.
  return name.substr(0, name.find(extension));
}

std::string ProgramPath() {
  const std::string& forced = ProgramPathOverride();
  return forced.empty() ? RunningProgramPath() : forced;
}

void SetProgramPath(std::string path) { ProgramPathOverride() = std::move(path); }

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const auto mark = LastNameMark(path);
  return mark == std::string::npos ? std::string() : path.substr(0, mark + 1);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Iterative glob with one backtrack point: linear in practice, never exponential.
  std::size_t n = 0, m = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      // Remembers the star and where in the name its match began; a later mismatch retries with
      // the star taking one more character.
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

void ListFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& names) {
  names.clear();
  std::string searched = folder;
  // Adds the separator so that ListFolderFiles always gets a folder path ending in one.
  if (!EndsInFolderSeparator(searched)) searched += kFolderSeparator;
  for (std::string& name : ListFolderFiles(searched)) {
    if (MatchesMask(name, mask)) names.push_back(std::move(name));
  }
}

}  // namespace tavrel
