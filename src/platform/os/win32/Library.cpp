// Run-time libraries on Windows: LoadLibraryExW of the name as the saver writes it. A bare name
// is tried beside the program first (where a saver's author puts mpegdll.dll), then in the
// system folder; the current folder is never searched.
#include "platform/system/Library.h"

#include <windows.h>

#include "platform/os/win32/WideText.h"
#include "platform/system/FileSystem.h"

namespace tavrel {
namespace {

thread_local std::string lastError;

std::string ProgramFolder() {
  const std::string path = RunningProgramPath();
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// LoadLibraryExW of the full path `path`; the error kept, naming `name`, when it fails.
LibraryHandle Load(const std::wstring& path, const std::string& name, DWORD flags) {
  if (HMODULE module = LoadLibraryExW(path.c_str(), nullptr, flags)) {
    lastError.clear();
    return reinterpret_cast<LibraryHandle>(module);
  }
  lastError = name + ": " + win32::ErrorText(GetLastError());
  return nullptr;
}

}  // namespace

std::string SharedLibraryName(const std::string& name) {
  std::string path = name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::vector<std::string> LibraryCandidates(const std::string& name) {
  const std::string file = SharedLibraryName(name);
  if (file.find_first_of("\\:") != std::string::npos) return {file};
  std::vector<std::string> candidates;
  if (const std::string folder = ProgramFolder(); !folder.empty()) candidates.push_back(folder + file);
  candidates.push_back(file);
  return candidates;
}

LibraryHandle OpenLibrary(const std::string& name) {
  lastError.clear();
  for (const std::string& candidate : LibraryCandidates(name)) {
    const bool explicitPath = candidate.find_first_of("\\:") != std::string::npos;
    if (explicitPath && !FileExists(candidate)) {
      if (lastError.empty()) lastError = candidate + ": no such file";
      continue;
    }
    // A full path loads that file (and looks for its own DLLs beside it); a bare name only in
    // the system folder.
    if (LibraryHandle library = explicitPath
                                    ? Load(win32::WidePath(candidate), candidate, LOAD_WITH_ALTERED_SEARCH_PATH)
                                    : OpenSystemLibrary(candidate))
      return library;
  }
  return nullptr;
}

LibraryHandle OpenSystemLibrary(const std::string& name) {
  lastError.clear();
  if (name.find_first_of("\\/:") != std::string::npos) {
    lastError = name + ": a system library is named without a folder";
    return nullptr;
  }
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    lastError = name + ": the system folder cannot be read";
    return nullptr;
  }
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  // The libraries the loaded one needs come from the system folder too.
  return Load(path + win32::Wide(name), name, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* FindSymbol(LibraryHandle library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

bool CloseLibrary(LibraryHandle library) { return library && FreeLibrary(static_cast<HMODULE>(library)) != 0; }

std::string LastLibraryError() { return lastError; }

}  // namespace tavrel
