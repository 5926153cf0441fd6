// Run-time libraries on POSIX: dlopen, with names mapped to the shared-library form
// (Library.h) and searched beside the program first.
#include "platform/system/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace tavrel {

namespace {

thread_local std::string lastError;

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// dlopen of `file` (a bare name: the dynamic loader's search); the error kept when it fails.
LibraryHandle Load(const std::string& file) {
  if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    lastError.clear();
    return handle;
  }
  const char* why = dlerror();
  lastError = why ? why : file + ": cannot be loaded";
  return nullptr;
}

}  // namespace

std::string SharedLibraryName(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name already in the shared-library form stays as it is.
  if (EndsWithNoCase(base, ".so") || base.find(".so.") != std::string::npos) return path;
  if (EndsWithNoCase(base, ".dll")) base.resize(base.size() - 4);
  if (base.empty()) return path;
  return folder + "lib" + base + ".so";
}

std::vector<std::string> LibraryCandidates(const std::string& name) {
  std::string file = SharedLibraryName(name);
  if (file.find('/') != std::string::npos) return {file};
  std::vector<std::string> candidates;
  std::string folder = ProgramFolder();
  if (!folder.empty()) {
    candidates.push_back(folder + file);
    candidates.push_back(folder + "../lib/" + file);
  }
  candidates.push_back(file);
  return candidates;
}

LibraryHandle OpenLibrary(const std::string& name) {
  lastError.clear();
  for (const std::string& candidate : LibraryCandidates(name)) {
    // A candidate with a folder that does not exist is skipped quietly; the error kept is that
    // of a file that exists but would not load, or else of the system's search.
    bool explicitPath = candidate.find('/') != std::string::npos;
    if (explicitPath && access(candidate.c_str(), F_OK) != 0) {
      if (lastError.empty()) lastError = candidate + ": no such file";
      continue;
    }
    if (LibraryHandle handle = explicitPath ? Load(candidate) : OpenSystemLibrary(candidate)) return handle;
  }
  return nullptr;
}

LibraryHandle OpenSystemLibrary(const std::string& name) {
  lastError.clear();
  const std::string file = SharedLibraryName(name);
  if (file.find('/') != std::string::npos) {
    lastError = name + ": a system library is named without a folder";
    return nullptr;
  }
  return Load(file);
}

void* FindSymbol(LibraryHandle library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  dlerror();
  return dlsym(library, symbol);
}

bool CloseLibrary(LibraryHandle library) { return library && dlclose(library) == 0; }

std::string LastLibraryError() { return lastError; }

}  // namespace tavrel
