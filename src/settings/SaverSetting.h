// The saver's process-wide settings: the record TSaverSetting with every option, the catalogue
// lists and the style set; the folders and the open settings file. Start-up fills them before any
// window exists (PrepareSettingsFile, the catalogue, LoadSettings); afterwards they are only read,
// except by the settings dialog, which copies its controls into the record and saves at once.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/system/ProfileFile.h"
#include "settings/StyleSet.h"

namespace tavrel {

// An ordered list of catalogue entries: file paths, folders ending in "\" or "/", addresses
// holding "://", and "(Resource) " entries.
using TextList = std::vector<std::string>;

// Every field with a key bears the key's name. The table of SettingsTable.cpp gives each its
// section, type and default, and a new record starts with those defaults (the lists empty, every
// style but 119..122 enabled, TempImageFile empty).
struct TSaverSetting {
  TSaverSetting();

  TextList PictureList;
  std::uint8_t ImageSize;
  bool RandomImage;
  bool AllowReverseTransition;
  bool ClearOldImage;
  std::int32_t ImageInterval;
  Colour BackgroundColor;
  std::string PicturePath;
  TextList MusicList;
  bool PlayMusic;
  bool RandomMusic;
  bool LoopMusic;
  std::string MusicPath;
  std::int32_t EffectSpeed2;
  StyleSet EnabledStyles;
  bool ForceHide;
  std::uint8_t Position;
  std::int32_t X;
  std::int32_t Y;
  std::string FontName;
  std::int32_t FontSize;
  Colour FontColor;
  bool FontBold;
  bool FontItalic;
  bool FontUnderline;
  bool FontStrikeout;
  bool MouseMove;
  bool MousePress;
  bool KeyboardPress;
  bool ShowCursor;
  bool OnlyEscKeyExit;
  TextList FlashList;
  bool FlashRandom;
  std::int32_t FlashSize;
  std::int32_t FlashQuality;
  Colour FlashColor;
  bool FlashMute;
  std::int32_t FlashStopTime;
  std::int32_t FlashDownloadTime;
  bool FlashPreview;
  TextList VideoList;
  bool VideoRandom;
  std::int32_t VideoSize;
  bool VideoMute;
  std::int32_t VideoDownloadTime;
  bool VideoShowStatus;
  bool VideoPreview;
  TextList WebList;
  bool WebRandom;
  bool WebImage;
  bool WebSound;
  bool WebVideo;
  bool WebScript;
  bool WebActiveX;
  bool WebOffline;
  bool WebHideScrollBar;
  bool WebFlatBorder;
  bool WebStopPopup;
  std::int32_t WebInterval;
  std::int32_t WebMaxInterval;
  bool WebShowStatus;
  std::string ScrName;
  bool RandomPosition;
  std::string BuildName;
  std::string BuildAuthor;
  std::string BuildWebsite;
  std::string BuildEmail;
  std::string IconFile;
  bool ImageEncrypt;
  bool HideOndrixText;
  bool Build_NotCreateIcons;
  bool Build_DisableSetupPrompt;
  bool Build_AddPassword;
  bool NoUserSetting;
  std::string TempImageFile;
  bool Back_Mode_UseColor;
  bool Back_Image_UseTiled;
  std::string Back_Image_Filename;
  std::string Back_Image_Path;
  std::string Author;
  std::string Website;
  std::string ScrEmail;
  bool MediaPlayerMp3;
  bool TransparentMode;
  Colour TransparentModeColor;
  bool ShowSplash;
  std::string SplashImage;
  // What the monitors beside the main one show: 0 each its own pictures, 1 the same picture as the
  // main monitor, 2 nothing (black). Read, never written: a line the dialog keeps as it is.
  std::int32_t MultiMonitor;
};

// The one settings record of the process.
TSaverSetting& Settings();

// The folders and names the saver works with, computed once by PrepareSettingsFile.
struct TSaverFolders {
  std::string ExeFolder;                      // the program's folder, ending in a separator
  std::string SaverBaseName;                  // the program's file name without folder and extension
  std::string SettingsFileName;               // the settings file read: BesideSettingsFileName,
                                              // or UserSettingsFileName while that is a whole copy
                                              // an older version made
  std::string BesideSettingsFileName;         // ExeFolder + SaverBaseName + ".002"
  std::string UserSettingsFileName;           // <user config>/tavrel/SaverBaseName.002: the
                                              // dialog's choices of this user, saved there once
                                              // ExeFolder is read-only
  std::string InstallFolder;                  // the builder's folder, ending in a separator
  std::string DefaultPicturesFolder;          // the user's pictures folder, ending in a separator,
                                              // when the settings list no picture of their own
  std::unique_ptr<ProfileFile> SettingsFile;  // the open settings file, kept for the process
  std::unique_ptr<ProfileFile> UserSettings;  // the user's own file, laid over SettingsFile for
                                              // the dialog's keys; null when there is none
};

TSaverFolders& Folders();

// The open settings file. PrepareSettingsFile opens it; before that it is an empty store.
ProfileFile& SettingsFile();

// Puts the record, the folders and the settings file back to their state before start-up.
void ResetSaverData();

}  // namespace tavrel
