// The real registry: a key's default value, read without creating anything. A 64-bit saver sees
// the 64-bit view first; a builder installed as a 32-bit program writes its keys into the 32-bit
// view, which is looked at next.
#include "platform/system/Registry.h"

#include <windows.h>

#include <array>

#include "platform/os/win32/WideText.h"

namespace tavrel {
namespace {

struct RootRow {
  const char* name;
  HKEY key;
};
const std::array<RootRow, 5> kRoots{{{"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                                     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                     {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                     {"HKEY_USERS", HKEY_USERS},
                                     {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}}};

HKEY RootNamed(const std::string& name) {
  for (const RootRow& row : kRoots) {
    if (CompareStringOrdinal(win32::Wide(name).c_str(), -1, win32::Wide(row.name).c_str(), -1, TRUE) == CSTR_EQUAL)
      return row.key;
  }
  return nullptr;
}

// The default value of an open key: text for the string types, empty for none or another type.
std::string DefaultValue(HKEY key) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return {};
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS)
    return {};
  text.resize(got / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  if (type == REG_EXPAND_SZ) {
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed > 0) {
      std::wstring expanded(needed, L'\0');
      ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
      expanded.resize(needed - 1);
      text = expanded;
    }
  }
  return win32::Utf8(text);
}

}  // namespace

// Windows has the registry itself: no file stands in for it.
std::string RegistryFilePath() { return {}; }

std::optional<std::string> ReadRegistryDefault(const std::string& root, const std::string& path) {
  HKEY base = RootNamed(root);
  if (base == nullptr) return std::nullopt;
  std::string subkey = path;
  while (!subkey.empty() && (subkey.front() == '\\' || subkey.front() == '/')) subkey.erase(0, 1);
  const std::wstring name = win32::WidePath(subkey);
  for (const REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(base, name.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) continue;
    std::string value = DefaultValue(key);
    RegCloseKey(key);
    return value;
  }
  return std::nullopt;
}

}  // namespace tavrel
