// A stand-in for the machine's registry, for the few values the saver looks up there.
//
// The values live in an INI file, <config>/tavrel/registry.ini, where <config> is
// $XDG_CONFIG_HOME or ~/.config. A registry key is a section named by its root and path
// (upper or lower case alike), and its default value is the entry "@":
//
//   [HKEY_LOCAL_MACHINE\Software\Pellumar\My Saver]
//   @=/opt/my-saver
//
// A key "opens" when its section exists, whether or not it holds a default value.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

// The registry file in use: <config>/tavrel/registry.ini; empty when there is no config folder.
std::string RegistryFilePath();

// The default value of the key `root` + "\" + `path` (a leading "\" of `path` is ignored), or
// nothing when the key does not exist. A key without a default value gives the empty text.
std::optional<std::string> ReadRegistryDefault(const std::string& root, const std::string& path);

}  // namespace tavrel
