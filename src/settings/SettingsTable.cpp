/*
 * Holds the one table of option keys and the helpers built on it. Each entry names a section, a
 * key, a member pointer into TSaverSetting, a default and a read rule. Number and Text fill the
 * entries so that the unused default and the Saved flag follow from the kind of field.
 * SetByTheDialog and ChosenByTheUser sort keys by name or by rule, and ApplyDefaults walks the
 * table with std::visit to reset a record. The TSaverSetting constructor runs ApplyDefaults, so
 * every new record starts from the table's defaults.
 */
#include "settings/SettingsTable.h"

#include <array>
#include <string_view>

#include "settings/PathHelpers.h"

namespace tavrel {
namespace {

using S = TSaverSetting;
// Section names shared by the entries. The two sections interleave in the table: the Caption keys
// sit between Set keys.
constexpr const char* kSet = "Set";
constexpr const char* kCaption = "Caption";

// A numeric entry has no default text and is always saved. A numeric key that is only read must
// therefore be spelled out as a full SettingKey, as MultiMonitor is below.
constexpr SettingKey Number(const char* section, const char* key, SettingField field, std::int32_t def,
                            ReadRule rule = ReadRule::Plain) {
  return {section, key, field, def, "", rule, true};
}
// A text entry's number default is unused and stays 0. Passing `saved` as false marks a key that
// is read but never written back.
constexpr SettingKey Text(const char* section, const char* key, std::string S::*field, const char* def = "",
                          ReadRule rule = ReadRule::Plain, bool saved = true) {
  return {section, key, field, 0, def, rule, saved};
}

// The element type is deduced from the entries. Their order is the order SaveSettings writes the
// keys, so moving an entry changes the written order.
const std::array kTable = {
    Number(kSet, "ImageSize", &S::ImageSize, 0, ReadRule::LowByte),
    Number(kSet, "RandomImage", &S::RandomImage, 1),
    Number(kSet, "AllowReverseTransition", &S::AllowReverseTransition, 0),
    Number(kSet, "ClearOldImage", &S::ClearOldImage, 0),
    Number(kSet, "PlayMusic", &S::PlayMusic, 1),
    Number(kSet, "RandomMusic", &S::RandomMusic, 0),
    Number(kSet, "LoopMusic", &S::LoopMusic, 1),
    Number(kSet, "ImageInterval", &S::ImageInterval, 3),
    Number(kSet, "BackgroundColor", &S::BackgroundColor, 0),
    Number(kSet, "EffectSpeed2", &S::EffectSpeed2, 3),
    Text(kSet, "PicturePath", &S::PicturePath),
    Text(kSet, "MusicPath", &S::MusicPath),
    Number(kCaption, "ForceHide", &S::ForceHide, 0),
    Number(kCaption, "Position", &S::Position, 0, ReadRule::CaptionPlace),
    Number(kCaption, "X", &S::X, 10),
    Number(kCaption, "Y", &S::Y, 10),
    Text(kCaption, "FontName", &S::FontName, "MS Sans Serif"),
    Number(kCaption, "FontSize", &S::FontSize, 9),
    Number(kCaption, "FontColor", &S::FontColor, 16777215),
    Number(kCaption, "FontBold", &S::FontBold, 0),
    Number(kCaption, "FontItalic", &S::FontItalic, 0),
    Number(kCaption, "FontUnderline", &S::FontUnderline, 0),
    Number(kCaption, "FontStrikeout", &S::FontStrikeout, 0),
    Number(kSet, "MouseMove", &S::MouseMove, 0),
    Number(kSet, "MousePress", &S::MousePress, 1),
    Number(kSet, "KeyboardPress", &S::KeyboardPress, 1),
    Number(kSet, "ShowCursor", &S::ShowCursor, 0),
    Number(kSet, "OnlyEscKeyExit", &S::OnlyEscKeyExit, 0),
    Number(kSet, "FlashRandom", &S::FlashRandom, 0),
    Number(kSet, "FlashMute", &S::FlashMute, 0),
    Number(kSet, "FlashSize", &S::FlashSize, 0),
    Number(kSet, "FlashQuality", &S::FlashQuality, 1),
    Number(kSet, "FlashColor", &S::FlashColor, 0),
    Number(kSet, "FlashStopTime", &S::FlashStopTime, 10),
    Number(kSet, "FlashDownloadTime", &S::FlashDownloadTime, 20),
    Number(kSet, "VideoRandom", &S::VideoRandom, 0),
    Number(kSet, "VideoMute", &S::VideoMute, 0),
    Number(kSet, "VideoSize", &S::VideoSize, 0),
    Number(kSet, "VideoDownloadTime", &S::VideoDownloadTime, 20),
    Number(kSet, "VideoShowStatus", &S::VideoShowStatus, 1),
    Number(kSet, "VideoPreview", &S::VideoPreview, 0),
    Number(kSet, "FlashPreview", &S::FlashPreview, 1),
    Number(kSet, "WebRandom", &S::WebRandom, 1),
    Number(kSet, "WebImage", &S::WebImage, 1),
    Number(kSet, "WebSound", &S::WebSound, 1),
    Number(kSet, "WebVideo", &S::WebVideo, 1),
    Number(kSet, "WebScript", &S::WebScript, 1),
    Number(kSet, "WebActiveX", &S::WebActiveX, 1),
    Number(kSet, "WebOffline", &S::WebOffline, 0),
    Number(kSet, "WebHideScrollBar", &S::WebHideScrollBar, 1),
    Number(kSet, "WebFlatBorder", &S::WebFlatBorder, 1),
    Number(kSet, "WebStopPopup", &S::WebStopPopup, 1),
    Number(kSet, "WebInterval", &S::WebInterval, 10),
    Number(kSet, "WebMaxInterval", &S::WebMaxInterval, 15),
    Number(kSet, "WebShowStatus", &S::WebShowStatus, 1),
    Number(kSet, "RandomPosition", &S::RandomPosition, 0),
    Text(kSet, "ScrName", &S::ScrName, "Screensaver Setting"),
    Text(kSet, "BuildName", &S::BuildName),
    Text(kSet, "BuildAuthor", &S::BuildAuthor),
    Text(kSet, "BuildWebsite", &S::BuildWebsite),
    Text(kSet, "BuildEmail", &S::BuildEmail),
    Text(kSet, "IconFile", &S::IconFile),
    Number(kSet, "ImageEncrypt", &S::ImageEncrypt, 0),
    Number(kSet, "HideOndrixText", &S::HideOndrixText, 0),
    Number(kSet, "Build_NotCreateIcons", &S::Build_NotCreateIcons, 0),
    Number(kSet, "Build_DisableSetupPrompt", &S::Build_DisableSetupPrompt, 0),
    Number(kSet, "Build_AddPassword", &S::Build_AddPassword, 0),
    Number(kSet, "NoUserSetting", &S::NoUserSetting, 0),
    Number(kSet, "Back_Mode_UseColor", &S::Back_Mode_UseColor, 1),
    Number(kSet, "Back_Image_UseTiled", &S::Back_Image_UseTiled, 1),
    Text(kSet, "Back_Image_Filename", &S::Back_Image_Filename, "", ReadRule::BesideInstallFolder),
    Text(kSet, "Back_Image_Path", &S::Back_Image_Path, "", ReadRule::InstallFolderDefault),
    Number(kSet, "MediaPlayerMp3", &S::MediaPlayerMp3, 0),
    Number(kSet, "TransparentMode", &S::TransparentMode, 0),
    Number(kSet, "TransparentModeColor", &S::TransparentModeColor, 0),
    Number(kSet, "ShowSplash", &S::ShowSplash, 0),
    Text(kSet, "SplashImage", &S::SplashImage),
    // Shown by the settings dialog, never written back.
    Text(kSet, "Author", &S::Author, "", ReadRule::Plain, false),
    Text(kSet, "Website", &S::Website, "", ReadRule::Plain, false),
    Text(kSet, "ScrEmail", &S::ScrEmail, "", ReadRule::Plain, false),
    // Written by hand or by tavrel-make; the dialog has no control for it and keeps its line.
    SettingKey{kSet, "MultiMonitor", &S::MultiMonitor, 0, "", ReadRule::MonitorChoice, false},
};

}  // namespace

// The span views an array of static storage, so it stays valid for the whole run.
std::span<const SettingKey> SettingsTable() { return kTable; }

// Matches on the key name alone, without the section, by a linear scan of twelve names. Any other
// key, such as PicturePath or FontName, gives false.
bool SetByTheDialog(const SettingKey& key) {
  // What the dialog's OK copies from its controls into the record.
  static constexpr std::string_view kDialogKeys[] = {"MouseMove",      "MousePress",      "KeyboardPress", "ShowCursor",
                                                     "OnlyEscKeyExit", "BackgroundColor", "ImageInterval", "ImageSize",
                                                     "RandomImage",    "EffectSpeed2",    "PlayMusic",     "ForceHide"};
  // Comparing with the string_view turns key.Key into a view, so Key must be a non-null,
  // terminated name.
  for (std::string_view name : kDialogKeys) {
    if (name == key.Key) return true;
  }
  return false;
}

// MultiMonitor is the only table entry with the MonitorChoice rule, so this adds exactly one key
// to the dialog's twelve.
bool ChosenByTheUser(const SettingKey& key) { return SetByTheDialog(key) || key.Rule == ReadRule::MonitorChoice; }

// Style 0 is never included. Including 1..127 gives 127 members, and dropping 119 to 122 leaves
// 123.
StyleSet DefaultEnabledStyles() {
  StyleSet styles;
  for (int s = 1; s <= 127; ++s) styles.Include(s);
  for (int s = 119; s <= 122; ++s) styles.Exclude(s);
  return styles;
}

// Each field is set through its member pointer, and the lambda's branch is chosen at compile time
// from the field's type.
void ApplyDefaults(TSaverSetting& record, const std::string& installFolder) {
  for (const SettingKey& key : kTable) {
    std::visit(
        [&](auto member) {
          using Value = std::remove_cvref_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            // Only Back_Image_Path has InstallFolderDefault. With installFolder "/opt/t/" it
            // becomes "/opt/t/background" plus the separator. With the empty folder the
            // constructor passes, it is just "background" plus the separator.
            record.*member = key.Rule == ReadRule::InstallFolderDefault
                                 ? installFolder + "background" + kFolderSeparator
                                 : std::string(key.DefaultText);
          } else if constexpr (std::is_same_v<Value, bool>) {
            // A bool field takes any nonzero default as true.
            record.*member = key.DefaultNumber != 0;
          } else {
            // Byte, integer and colour fields take DefaultNumber cast to their own type. Every
            // byte default in the table fits in 8 bits.
            record.*member = static_cast<Value>(key.DefaultNumber);
          }
        },
        key.Field);
  }
  // The table walk does not reach the lists, the style set or TempImageFile, so they are reset
  // here by hand.
  for (TextList* list : {&record.PictureList, &record.MusicList, &record.FlashList, &record.VideoList, &record.WebList})
    list->clear();
  record.EnabledStyles = DefaultEnabledStyles();
  record.TempImageFile.clear();
}

// A record built this way has no install folder, so its Back_Image_Path starts in the bare
// relative form.
TSaverSetting::TSaverSetting() { ApplyDefaults(*this, ""); }

}  // namespace tavrel
