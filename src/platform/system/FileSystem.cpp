#include "platform/system/FileSystem.h"

namespace tavrel {

std::string SystemPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace tavrel
