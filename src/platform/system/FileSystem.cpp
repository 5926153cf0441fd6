/*
 * Turns backslashes into slashes, and reads the pictures folder from a user-dirs.dirs text line by
 * line; each valid XDG_PICTURES_DIR line replaces what earlier lines found.
 */
#include "platform/system/FileSystem.h"

namespace tavrel {

std::string SystemPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string PicturesFolderOfUserDirs(const std::string& text, const std::string& home) {
  std::string found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string value = line.substr(start + 17);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string path;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A backslash keeps the next character as it is; a lone backslash at the end is kept itself.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      path += value[i];
    }
    // With home "/home/u", "$HOME/Pics" becomes "/home/u/Pics"; "$HOMEX" is not expanded and is
    // then refused as a relative path.
    if (path.compare(0, 5, "$HOME") == 0 && (path.size() == 5 || path[5] == '/')) {
      path = home + path.substr(5);
    } else if (path.empty() || path.front() != '/') {
      continue;  // only "$HOME/..." and absolute paths are valid
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string bareHome = home;
    while (bareHome.size() > 1 && bareHome.back() == '/') bareHome.pop_back();
    // "$HOME/" trims to the home folder itself and clears the result, so a later line of that kind
    // turns off an earlier one.
    found = path == bareHome ? std::string() : path;
  }
  return found;
}

}  // namespace tavrel
