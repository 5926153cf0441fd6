/*
 * Renders the loaded folders and settings record as indented JSON text, and turns any byte string
 * into a JSON string literal. JsonString walks its input one UTF-8 sequence at a time and asks
 * Utf8SequenceLength whether a valid sequence starts there or only a stray byte. SettingsJson
 * reads Folders() and Settings() and walks SettingsTable(), formatting each keyed field by its
 * type through std::visit. AppendList then adds the five text lists after EnabledStyles, inside
 * the same "settings" object.
 */
#include "settings/SettingsJson.h"

#include <cstdio>

#include "settings/SaverSetting.h"
#include "settings/SettingsTable.h"

namespace tavrel {
namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Every index read here is in range: index 0 because JsonString only calls this with non-empty
  // text, and the others only after the size check below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  // Leads C0 and C1 are refused because they could only start an overlong two-byte form, and F5
  // and above because they would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, and the
    // length returned is 3.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

void AppendList(std::string& out, const char* name, const TextList& list) {
  // Always opens with a comma, because the lists are only ever appended after EnabledStyles inside
  // "settings".
  out += ",\n    \"";
  out += name;
  out += "\": [";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += i == 0 ? "" : ", ";
    out += JsonString(list[i]);
  }
  out += "]";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    const std::size_t length = Utf8SequenceLength(text);
    // A stray byte such as 0xE9 becomes 0xC3 0xA9: 0xC0 | (0xE9 >> 6) is 0xC3 and 0x80 | (0xE9 &
    // 0x3F) is 0xA9.
    if (length == 0) {
      // A byte of a legacy 8-bit text: U+0080..U+00FF in UTF-8.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out + "\"";
}

std::string SettingsJson() {
  const TSaverFolders& folders = Folders();
  const TSaverSetting& record = Settings();
  std::string out = "{\n";
  out += "  \"ExeFolder\": " + JsonString(folders.ExeFolder) + ",\n";
  out += "  \"SaverBaseName\": " + JsonString(folders.SaverBaseName) + ",\n";
  out += "  \"SettingsFileName\": " + JsonString(folders.SettingsFileName) + ",\n";
  out += "  \"InstallFolder\": " + JsonString(folders.InstallFolder) + ",\n";
  out += "  \"DefaultPicturesFolder\": " + JsonString(folders.DefaultPicturesFolder) + ",\n";
  // TempImageFile is taken from the record, not from the folders, but it is printed among the
  // names.
  out += "  \"TempImageFile\": " + JsonString(record.TempImageFile) + ",\n";
  out += "  \"settings\": {";
  bool first = true;
  for (const SettingKey& key : SettingsTable()) {
    out += first ? "\n    \"" : ",\n    \"";
    first = false;
    out += key.Key;
    out += "\": ";
    // Strings go through JsonString and bools print as true or false. Every other field goes
    // through std::to_string, so a byte field prints as a number rather than as a character.
    std::visit(
        [&](auto member) {
          using Value = std::remove_cvref_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            out += JsonString(record.*member);
          } else if constexpr (std::is_same_v<Value, bool>) {
            out += record.*member ? "true" : "false";
          } else {
            out += std::to_string(record.*member);
          }
        },
        key.Field);
  }
  out += ",\n    \"EnabledStyles\": [";
  // Members() is in ascending order, so the array comes out sorted.
  const auto styles = record.EnabledStyles.Members();
  for (std::size_t i = 0; i < styles.size(); ++i) {
    out += i == 0 ? "" : ", ";
    out += std::to_string(styles[i]);
  }
  out += "]";
  AppendList(out, "PictureList", record.PictureList);
  AppendList(out, "MusicList", record.MusicList);
  AppendList(out, "FlashList", record.FlashList);
  AppendList(out, "VideoList", record.VideoList);
  AppendList(out, "WebList", record.WebList);
  out += "\n  }\n}\n";
  return out;
}

}  // namespace tavrel
