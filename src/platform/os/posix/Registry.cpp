// POSIX systems have no registry: an INI file in the user's configuration folder, read by the
// profile-string rules, stands in for it (Registry.h shows its layout).
#include "platform/system/Registry.h"

#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"

namespace tavrel {

std::string RegistryFilePath() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + "/tavrel/registry.ini";
}

std::optional<std::string> ReadRegistryDefault(const std::string& root, const std::string& path) {
  const std::string file = RegistryFilePath();
  if (file.empty()) return std::nullopt;
  std::string key = path;
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  const std::string section = root + "\\" + key;
  const ProfileFile registry = ProfileFile::Open(file);
  if (!registry.SectionExists(section)) return std::nullopt;
  return registry.ReadString(section, "@", "");
}

}  // namespace tavrel
