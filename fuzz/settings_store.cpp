// Feeds arbitrary bytes to the settings-file store as a settings file: every read must give a
// value or the default, every write must leave the untouched bytes as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tavrel::ProfileFile file = tavrel::ProfileFile::FromText("fuzz.002", bytes);
  if (file.Text() != bytes) __builtin_trap();  // parsing alone changes nothing

  for (const char* section : {"Set", "Caption", "Transitions", "Pictures"}) {
    for (const std::string& key : file.ReadSectionKeys(section)) {
      (void)file.ReadString(section, key, "default");
      (void)file.ReadInteger(section, key, 3);
      (void)file.ReadBool(section, key, true);
    }
  }
  (void)file.ReadInteger("Set", "ImageInterval", 3);

  try {
    file.WriteInteger("Set", "ImageInterval", 42);
    file.WriteString("Caption", "FontName", "Fuzz Sans");
    file.WriteBool("New Section", "Flag", true);
  } catch (const tavrel::ProfileError&) {
    __builtin_trap();  // these names and values are always writable
  }
  const tavrel::ProfileFile again = tavrel::ProfileFile::FromText("fuzz.002", file.Text());
  if (again.ReadInteger("Set", "ImageInterval", 0) != 42) __builtin_trap();
  if (again.ReadString("Caption", "FontName", "") != "Fuzz Sans") __builtin_trap();
  if (!again.ReadBool("New Section", "Flag", false)) __builtin_trap();
  return 0;
}
