// The machine's registry, for the few values the saver looks up there.
//
// Where the system has no registry (platform/os/posix/Registry.cpp), an INI file stands in for
// it: <config>/tavrel/registry.ini, where <config> is UserConfigFolder(). A registry key is a
// section named by its root and path (upper or lower case alike), and its default value is the
// entry "@":
//
//   [HKEY_LOCAL_MACHINE\Software\Pellumar\My Saver]
//   @=/opt/my-saver
//
// A key "opens" when its section exists, whether or not it holds a default value.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

// The file standing in for the registry: <config>/tavrel/registry.ini; empty when there is no
// config folder.
std::string RegistryFilePath();

// The default value of the key `root` + "\" + `path` (a leading "\" of `path` is ignored), or
// nothing when the key does not exist. A key without a default value gives the empty text.
std::optional<std::string> ReadRegistryDefault(const std::string& root, const std::string& path);

}  // namespace tavrel
