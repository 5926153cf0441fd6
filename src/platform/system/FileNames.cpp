/*
 * Extracts a file name's extension and upper-cases it byte by byte with std::toupper.
 */
#include "platform/system/FileNames.h"

#include <cctype>

namespace tavrel {

std::string UpperCaseExtension(std::string_view fileName) {
  const std::size_t mark = fileName.find_last_of(".\\/:");
  // For "a.b/c" the last mark is "/", so the name has no extension and the result is empty.
  if (mark == std::string_view::npos || fileName[mark] != '.') return {};
  std::string extension(fileName.substr(mark));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace tavrel
