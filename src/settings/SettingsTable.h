// The table of the saver's option keys: section, key, type and default of each, in the order
// SaveSettings writes them. Loading, saving, the defaults of a new record and --print-settings
// all walk this one table, so a key is written once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "settings/SaverSetting.h"

namespace tavrel {

// How a value read from the file becomes the field's value.
enum class ReadRule {
  Plain,
  LowByte,               // ImageSize: the low 8 bits of the integer (256 becomes 0)
  CaptionPlace,          // Position: 1..5 kept, anything else 0
  BesideInstallFolder,   // Back_Image_Filename: a relative name is completed with InstallFolder
  InstallFolderDefault,  // Back_Image_Path: the default is InstallFolder + "background" + separator
  MonitorChoice,         // MultiMonitor: 0, 1 or 2 kept, anything else the default
};

using SettingField = std::variant<bool TSaverSetting::*, std::uint8_t TSaverSetting::*, std::int32_t TSaverSetting::*,
                                  Colour TSaverSetting::*, std::string TSaverSetting::*>;

struct SettingKey {
  const char* Section;
  const char* Key;  // also the field's name
  SettingField Field;
  std::int32_t DefaultNumber;  // bool, byte, int and colour fields
  const char* DefaultText;     // text fields
  ReadRule Rule;
  bool Saved;  // false for the keys the saver only reads (Author, Website, ScrEmail, MultiMonitor)
};

// Every option key, in save order; the read-only keys come last.
std::span<const SettingKey> SettingsTable();

// True for the keys the settings dialog sets from its controls: the five exit switches, the
// background colour, the interval, the picture fitting and order, the transition speed, music on
// or off and captions on or off. They are all a user's own settings file holds.
bool SetByTheDialog(const SettingKey& key);
// True for the keys a user's own settings file gives: the dialog's, and the choice of what the
// monitors show, which depends on the computer a saver runs on as much as on the saver.
bool ChosenByTheUser(const SettingKey& key);

// Sets every field of the table to its default (Back_Image_Path to the InstallFolder form),
// empties the lists and gives EnabledStyles its starting set.
void ApplyDefaults(TSaverSetting& record, const std::string& installFolder);

// The styles a saver starts with: 1..127 without 119, 120, 121 and 122.
StyleSet DefaultEnabledStyles();

}  // namespace tavrel
