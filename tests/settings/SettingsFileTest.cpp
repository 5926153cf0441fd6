#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <random>
#ifdef _WIN32
#include <windows.h>
#endif

#include "support/PlainUser.h"
#include "support/SaverFixture.h"
#include "platform/system/FileSystem.h"
#include "settings/SettingsTable.h"

namespace tavrel {
namespace {

using test::ReadWholeFile;
using Settings_ = test::SaverFixture;

std::vector<int> StylesWithout(std::initializer_list<int> removed) {
  std::vector<int> styles;
  for (int s = 1; s <= 127; ++s) {
    if (s >= 119 && s <= 122) continue;
    if (std::find(removed.begin(), removed.end(), s) != removed.end()) continue;
    styles.push_back(s);
  }
  return styles;
}

TEST_F(Settings_, MissingFileGivesEveryDefault) {
  LoadProgram();
  const TSaverSetting& s = Settings();
  EXPECT_EQ(s.ImageInterval, 3);
  EXPECT_EQ(s.EffectSpeed2, 3);
  EXPECT_TRUE(s.RandomImage);
  EXPECT_TRUE(s.PlayMusic);
  EXPECT_TRUE(s.LoopMusic);
  EXPECT_TRUE(s.MousePress);
  EXPECT_TRUE(s.KeyboardPress);
  EXPECT_FALSE(s.MouseMove);
  EXPECT_EQ(s.Position, 0);
  EXPECT_EQ(s.X, 10);
  EXPECT_EQ(s.FontName, "MS Sans Serif");
  EXPECT_EQ(s.FontSize, 9);
  EXPECT_EQ(s.FontColor, 16777215u);
  EXPECT_EQ(s.FlashQuality, 1);
  EXPECT_EQ(s.WebMaxInterval, 15);
  EXPECT_EQ(s.ScrName, "Screensaver Setting");
  EXPECT_TRUE(s.Back_Mode_UseColor);
  EXPECT_EQ(s.Back_Image_Path, Folders().InstallFolder + "background/");
  EXPECT_EQ(s.TempImageFile, folder_ / "tempimagefile");
  EXPECT_EQ(s.EnabledStyles.Count(), 123);
  EXPECT_EQ(s.EnabledStyles.Members(), StylesWithout({}));
  EXPECT_TRUE(s.PictureList.empty());
}

TEST_F(Settings_, HostileFilesGiveDefaultsForWhatCannotBeRead) {
  std::mt19937 generator(7);
  std::string garbage(100000, '\0');
  for (char& c : garbage) c = static_cast<char>(generator());
  std::string manyKeys = "[Set]\n";
  for (int i = 0; i < 100000; ++i) manyKeys += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  manyKeys += "ImageInterval=9\n";
  const std::string cases[] = {
      "",
      garbage,
      manyKeys,
      "[Set]\nImageInterval\nEffectSpeed2 5\n[Caption\nPosition=3\n",
      std::string("[Set]\nImageInterval=1") + '\0' + "2\n",
      "[Set]\r\nScrName=\xC9"
      "cran de veille\r\n",
      "[Set]\nImageInterval=" + std::string(20 << 20, '9') + "\n",
  };
  for (const std::string& text : cases) {
    ResetSaverData();
    Load(text);
    EXPECT_EQ(Settings().EffectSpeed2, 3);
    EXPECT_EQ(Settings().Position, 0);  // the broken header hides Position from [Caption]
  }
  EXPECT_EQ(Settings().ImageInterval, 3);  // 20 MB of digits do not convert
  ResetSaverData();
  Load(manyKeys);
  EXPECT_EQ(Settings().ImageInterval, 9);
  ResetSaverData();
  Load(
      "[Set]\r\nScrName=\xC9"
      "cran de veille\r\n");
  EXPECT_EQ(Settings().ScrName,
            "\xC9"
            "cran de veille");
}

TEST_F(Settings_, TransitionsCanOnlyTakeStylesAway) {
  Load(
      "[Transitions]\n"
      "30=0\n31=0\n32=0\n"  // each removes style 10
      "382=0\n"             // 127
      "384=0\n0=0\n"        // 128 and 0: nothing
      "45=1\n"              // true changes nothing
      "60=\n"               // empty reads false: removes 20
      "abc=0\n"             // not a number: skipped
      "-3=0\n"              // -1: nothing
      "357=0\n");           // 119, not in the set anyway
  EXPECT_EQ(Settings().EnabledStyles.Members(), StylesWithout({10, 127, 20}));
}

TEST_F(Settings_, EveryStyleRemovedLeavesTheSetEmpty) {
  std::string text = "[Transitions]\n";
  for (int n = 0; n < 384; ++n) text += std::to_string(n) + "=0\n";
  Load(text);
  EXPECT_TRUE(Settings().EnabledStyles.Empty());
}

// The "Transitions" section keeps the key-list limit: a key past 16384 bytes of names is not read.
TEST_F(Settings_, TransitionsKeepTheKeyListLimit) {
  struct Case {
    int paddingKeys;  // 99-byte keys that change nothing, 100 bytes each in the list
    bool styleTenRemoved;
  };
  for (const Case c : {Case{100, true}, Case{164, false}}) {
    std::string text = "[Transitions]\n";
    for (int i = 0; i < c.paddingKeys; ++i) text += std::string(95, '0') + std::to_string(1000 + i) + "=1\n";
    text += "30=0\n";
    Load(text);
    EXPECT_EQ(Settings().EnabledStyles.Contains(10), !c.styleTenRemoved) << c.paddingKeys << " keys before it";
  }
}

TEST_F(Settings_, PositionAndImageSizeKeepOnlyTheirRange) {
  struct Case {
    const char* position;
    int expectedPosition;
    const char* size;
    int expectedSize;
  };
  const Case cases[] = {
      {"7", 0, "258", 2}, {"-1", 0, "256", 0}, {"5", 5, "1", 1}, {"1", 1, "-1", 255}, {"0x3", 3, "x", 0}};
  for (const Case& c : cases) {
    ResetSaverData();
    Load(std::string("[Caption]\nPosition=") + c.position + "\n[Set]\nImageSize=" + c.size + "\n");
    EXPECT_EQ(Settings().Position, c.expectedPosition) << c.position;
    EXPECT_EQ(Settings().ImageSize, c.expectedSize) << c.size;
  }
}

TEST_F(Settings_, MultiMonitorKeepsItsThreeChoicesAndAnythingElseIsTheDefault) {
  const std::pair<const char*, int> cases[] = {{nullptr, 0}, {"0", 0},  {"1", 1}, {"2", 2},    {"0x2", 2},
                                               {"3", 0},     {"-1", 0}, {"", 0},  {"both", 0}, {"2147483647", 0}};
  for (const auto& [value, expected] : cases) {
    ResetSaverData();
    Load(std::string("[Set]\nImageInterval=4\n") + (value ? std::string("MultiMonitor=") + value + "\n" : ""));
    EXPECT_EQ(Settings().MultiMonitor, expected) << (value ? value : "no key");
  }
}

// The dialog has no control for the monitors' choice: its saves keep the line as the user or
// tavrel-make wrote it, and add none where there was none, in the file beside the program and in
// the user's own file.
TEST_F(Settings_, TheDialogsSavesKeepTheMultiMonitorLineByteForByte) {
  for (const char* line : {"MultiMonitor = 02\r\n", "multimonitor=both\r\n", "MultiMonitor=1\r\n", ""}) {
    SCOPED_TRACE(line);
    ResetSaverData();
    Load(std::string("[Set]\r\nImageInterval=4\r\n") + line + "; mine\r\n[Caption]\r\nPosition=3\r\n");
    Settings().ImageInterval = 9;
    Settings().MultiMonitor = 2;  // never written, whatever the record holds
    ASSERT_TRUE(SaveSettings());
    const std::string saved = SettingsText();
    // Keys the file lacked are added after its last key line, so before the comment.
    EXPECT_NE(saved.find(std::string("ImageInterval=9\r\n") + line), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n; mine\r\n[Caption]\r\nPosition=3\r\n"), std::string::npos) << saved;
    EXPECT_EQ(FoldCase(saved).find("multimonitor"), *line ? FoldCase(saved).find(FoldCase(line)) : std::string::npos);
  }

  // The user's own file: the choice there wins over the file beside the program, and stays.
  ResetSaverData();
  folder_.Write("config/tavrel/tavrel.002", "[Set]\r\nImageInterval=8\r\nMultiMonitor = 2\r\n; mine\r\n");
  Load("[Set]\r\nMultiMonitor=1\r\n");
  EXPECT_EQ(Settings().MultiMonitor, 2);
  Settings().ImageInterval = 5;
  ASSERT_TRUE(SaveSettings());
  const std::string own = ReadWholeFile(folder_ / "config/tavrel/tavrel.002");
  EXPECT_EQ(own.rfind("[Set]\r\nImageInterval=5\r\nMultiMonitor = 2\r\n", 0), 0u) << own;
  EXPECT_NE(own.find("\r\n; mine\r\n"), std::string::npos) << own;
  EXPECT_EQ(SettingsText(), "[Set]\r\nMultiMonitor=1\r\n");
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().MultiMonitor, 2);
  EXPECT_EQ(Settings().ImageInterval, 5);
}

TEST_F(Settings_, BackgroundPictureIsCompletedWithTheInstallFolder) {
  WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\tavrel]\n@=/opt/builder\n");
  struct Case {
    const char* value;
    std::string expected;
  };
  const Case cases[] = {{"bg.jpg", "/opt/builder/bg.jpg"},
                        {"C:\\Pics\\bg.jpg", "C:\\Pics\\bg.jpg"},
                        {"", ""},
                        {"/srv/bg.jpg", "/srv/bg.jpg"}};
  for (const Case& c : cases) {
    ResetSaverData();
    Load(std::string("[Set]\nBack_Image_Filename=") + c.value + "\n");
    EXPECT_EQ(Settings().Back_Image_Filename, c.expected) << c.value;
  }
  ResetSaverData();
  Load("[Set]\nBack_Image_Filename=bg.jpg\n");
  ASSERT_TRUE(SaveSettings());
  EXPECT_NE(SettingsText().find("Back_Image_Filename=/opt/builder/bg.jpg"), std::string::npos);
}

TEST_F(Settings_, InstallFolderComesFromTheRegistryStandIn) {
  struct Case {
    const char* registry;
    std::string expected;  // empty: one of the fallback folders
  };
  const Case cases[] = {
      {"[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\My Saver]\n@=D:\\Apps\\Saver\n", "D:\\Apps\\Saver/"},
      {"[hkey_local_machine\\software\\pellumar\\my saver]\n@=/opt/mine\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\TavrelPro]\n@=/opt/pro\n",
       "/opt/mine/"},
      {"[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\TavrelPro]\n@=/opt/pro/\n", "/opt/pro//"},
      {"[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\My Saver]\n@=\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Pellumar\\TavrelPro]\n@=/opt/pro\n",
       ""},  // the saver's key opens, so its empty value wins and sends us to the fallbacks
      {"", ""},
  };
  for (const Case& c : cases) {
    ResetSaverData();
    WriteRegistry(c.registry);
    Load("", "My Saver");
    if (c.expected.empty()) {
      const auto fallbacks = FallbackInstallFolders();
      EXPECT_NE(std::find(fallbacks.begin(), fallbacks.end(), Folders().InstallFolder), fallbacks.end());
    } else {
      EXPECT_EQ(Folders().InstallFolder, c.expected) << c.registry;
    }
  }
}

TEST_F(Settings_, TheProgramsNameNamesItsSettingsFile) {
  struct Case {
    const char* program;
    const char* base;
  };
  const Case cases[] = {{"tavrel", "tavrel"}, {"My Saver", "My Saver"}, {"x.scr", "x"}, {"My Saver.scr", "My Saver"}};
  for (const Case& c : cases) {
    ResetSaverData();
    folder_.Write(std::string(c.base) + ".002", "[Set]\nImageInterval=11\n");
    LoadProgram(c.program);
    EXPECT_EQ(Folders().ExeFolder, folder_.Path());
    EXPECT_EQ(Folders().SaverBaseName, c.base);
    EXPECT_EQ(Folders().SettingsFileName, folder_ / (std::string(c.base) + ".002"));
    EXPECT_EQ(Settings().ImageInterval, 11) << c.program;
    std::filesystem::remove(folder_ / (std::string(c.base) + ".002"));
  }
}

#ifdef _WIN32
std::string Utf8Of(const std::wstring& wide) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// The short 8.3 form of an existing file's path, as the system starts a saver on the idle timeout.
std::string ShortPathOf(const std::filesystem::path& path) {
  std::wstring shortPath(32768, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  shortPath.resize(length);
  return Utf8Of(shortPath);
}

// Started by its short name, or through a short form of its folder, a saver reads the settings of
// the name the user gave it, blanks and letters of any script included.
TEST_F(Settings_, AShortNameReadsTheSettingsOfTheLongName) {
  namespace fs = std::filesystem;
  const fs::path folder = (fs::path(folder_.Path()) / fs::path(u8"Saver Folder With A Long Name")).make_preferred();
  fs::create_directories(folder);
  for (const char8_t* name : {u8"My Holiday Saver.scr", u8"Fotos für Oma.scr", u8"Фото с моря.scr"}) {
    ResetSaverData();
    const fs::path program = folder / fs::path(name);
    std::ofstream(program, std::ios::binary) << "MZ";
    fs::path settings = program;
    settings.replace_extension(".002");
    std::ofstream(settings, std::ios::binary) << "[Set]\r\nImageInterval=11\r\n";
    const std::string shortPath = ShortPathOf(program);
    const std::string base = Utf8Of(program.stem().wstring());
    SCOPED_TRACE(shortPath);
    ASSERT_NE(shortPath.find('~'), std::string::npos) << "the system made no short name";

    PrepareSettingsFileFor(shortPath);
    LoadSettings();
    EXPECT_EQ(Folders().SaverBaseName, base);
    EXPECT_EQ(Folders().ExeFolder, Utf8Of(folder.wstring()) + "\\");
    EXPECT_EQ(Folders().SettingsFileName, Utf8Of(settings.wstring()));
    EXPECT_EQ(Settings().ImageInterval, 11);
    EXPECT_EQ(Folders().UserSettingsFileName, UserSettingsFileFor(base));
  }
}
// Without the builder's registry key, a Windows saver's install folder is its own folder: its
// read-me, samples and backgrounds are looked for beside it, and every path it works out or
// writes names Windows folders with the one separator.
TEST_F(Settings_, WithoutTheRegistryKeyTheInstallFolderIsTheSaversOwn) {
  namespace fs = std::filesystem;
  const std::string folder = (fs::path(folder_.Path()) / "Saver").make_preferred().string() + "\\";
  test::ScopedEnv config(test::kUserConfigVariable, folder + "config");
  fs::create_directories(folder);
  std::ofstream(folder + "My Saver.002", std::ios::binary) << "[Set]\r\nBack_Image_Filename=bg.jpg\r\n";
  PrepareSettingsFileFor(folder + "My Saver.scr");
  ReadCatalogue();
  LoadSettings();
  const TSaverFolders& f = Folders();
  EXPECT_EQ(f.InstallFolder, folder);
  EXPECT_EQ(Settings().Back_Image_Filename, folder + "bg.jpg");
  EXPECT_EQ(Settings().Back_Image_Path, folder + "background\\");
  const std::string* paths[] = {
      &f.ExeFolder,     &f.SettingsFileName,      &f.BesideSettingsFileName, &f.UserSettingsFileName,
      &f.InstallFolder, &Settings().TempImageFile};
  for (const std::string* path : paths) {
    EXPECT_EQ(path->find('/'), std::string::npos) << *path;
  }
  ASSERT_TRUE(SaveSettings());
  const std::string saved = ReadWholeFile(folder + "My Saver.002");
  EXPECT_NE(saved.find("\r\nBack_Image_Path=" + folder + "background\\\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find('/'), std::string::npos) << saved;
}

#endif

TEST_F(Settings_, PrepareForAnotherProgramPathLoadsAsThatSaverWould) {
  folder_.Write("other/Beach.002", "[Set]\nScrName=Beach\n");
  PrepareSettingsFileFor(folder_ / "other/Beach");
  LoadSettings();
  EXPECT_EQ(Folders().ExeFolder, folder_ / "other/");
  EXPECT_EQ(Settings().ScrName, "Beach");
}

TEST_F(Settings_, MediaPlayerChoiceIsRead) {
  Load("[Set]\nMediaPlayerMp3=1\n");
  EXPECT_TRUE(Settings().MediaPlayerMp3);
  Load("[Set]\nMediaPlayerMp3=0\n");
  EXPECT_FALSE(Settings().MediaPlayerMp3);
}

TEST_F(Settings_, FirstSaveAddsEveryMissingKeyInOrderAndKeepsTheRest) {
  const std::string original =
      "; builder file\r\n"
      "[Set]\r\n"
      "ImageInterval=5\r\n"
      "Author=Someone\r\n"
      "Mystery=42\r\n"
      "\r\n"
      "[Pictures]\r\n"
      "C:\\Pics\\=1\r\n"
      "[Transitions]\r\n"
      "30=0\r\n";
  Load(original);
  Settings().ImageInterval = 8;
  ASSERT_TRUE(SaveSettings());
  const std::string saved = SettingsText();

  // Everything the saver does not own is where it was.
  EXPECT_EQ(saved.substr(0, saved.find("[Set]")), "; builder file\r\n");
  EXPECT_NE(saved.find("Author=Someone\r\nMystery=42\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n\r\n[Pictures]\r\nC:\\Pics\\=1\r\n[Transitions]\r\n30=0\r\n[Caption]\r\n"),
            std::string::npos);
  EXPECT_EQ(saved.find("\nWebsite="), std::string::npos);
  EXPECT_EQ(saved.find("\n\n"), std::string::npos);  // CRLF kept, also on added lines

  // The saved keys, in save order: "Set" keys after Mystery, "Caption" keys in a new section.
  const ProfileFile file = ProfileFile::FromText("saved", saved);
  std::vector<std::string> expectedSet = {"ImageInterval", "Author", "Mystery"};
  std::vector<std::string> expectedCaption;
  for (const SettingKey& key : SettingsTable()) {
    if (!key.Saved) continue;
    auto& keys = std::string(key.Section) == "Set" ? expectedSet : expectedCaption;
    if (std::string(key.Key) != "ImageInterval") keys.push_back(key.Key);
  }
  EXPECT_EQ(file.ReadSectionKeys("Set"), expectedSet);
  EXPECT_EQ(file.ReadSectionKeys("Caption"), expectedCaption);
  EXPECT_EQ(file.ReadInteger("Set", "ImageInterval", 0), 8);
  EXPECT_EQ(file.ReadInteger("Set", "FlashQuality", 0), 1);
  EXPECT_EQ(file.ReadString("Caption", "FontName", ""), "MS Sans Serif");
  EXPECT_EQ(file.ReadInteger("Caption", "FontColor", 0), 16777215);

  // Loading what was saved gives the same record.
  const std::string before = ReadWholeFile(folder_ / "tavrel.002");
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().ImageInterval, 8);
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(SettingsText(), before);
}

TEST_F(Settings_, SaveWritesTheKeysInTheirExactOrder) {
  Load("");
  ASSERT_TRUE(SaveSettings());
  const ProfileFile file = ProfileFile::FromText("saved", SettingsText());
  const std::vector<std::string> set = file.ReadSectionKeys("Set");
  const std::vector<std::string> expectedStart = {
      "ImageSize", "RandomImage",   "AllowReverseTransition", "ClearOldImage", "PlayMusic",      "RandomMusic",
      "LoopMusic", "ImageInterval", "BackgroundColor",        "EffectSpeed2",  "PicturePath",    "MusicPath",
      "MouseMove", "MousePress",    "KeyboardPress",          "ShowCursor",    "OnlyEscKeyExit", "FlashRandom",
      "FlashMute", "FlashSize"};
  ASSERT_GE(set.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.begin() + 20), expectedStart);
  EXPECT_EQ(set.back(), "SplashImage");
  EXPECT_EQ(set.size(), 66u);
  EXPECT_EQ(file.ReadSectionKeys("Caption"),
            (std::vector<std::string>{"ForceHide", "Position", "X", "Y", "FontName", "FontSize", "FontColor",
                                      "FontBold", "FontItalic", "FontUnderline", "FontStrikeout"}));
  // The "Set" section comes first because ImageSize is written first.
  EXPECT_LT(SettingsText().find("[Set]"), SettingsText().find("[Caption]"));
}

// No settings file beside the program yet, in a folder the user may write: the first save makes
// it, as the dialog's OK does on every system.
TEST_F(Settings_, FirstSaveWithoutAFileMakesIt) {
  LoadProgram("My Saver");
  ASSERT_FALSE(std::filesystem::exists(folder_ / "My Saver.002"));
  Settings().ImageInterval = 7;
  std::string why;
  ASSERT_TRUE(SaveSettings(&why)) << why;
  const ProfileFile saved = ProfileFile::FromText("saved", SettingsText("My Saver"));
  EXPECT_EQ(saved.ReadInteger("Set", "ImageInterval", 0), 7);
  EXPECT_EQ(saved.ReadSectionKeys("Set").size(), 66u);
  EXPECT_EQ(Folders().SettingsFileName, folder_ / "My Saver.002");
}

TEST_F(Settings_, SavedValuesReadBackAsTheyWere) {
  Load("");
  TSaverSetting& s = Settings();
  s.ImageSize = 200;
  s.BackgroundColor = 0xFFFFFFFF;  // written as the signed -1
  s.ScrName = "Caf\xE9 = \"quoted\"";
  s.Position = 5;
  s.ForceHide = true;
  ASSERT_TRUE(SaveSettings());
  EXPECT_NE(SettingsText().find("BackgroundColor=-1\r\n"), std::string::npos);
  const TSaverSetting saved = s;
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().ImageSize, 200);
  EXPECT_EQ(Settings().BackgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(Settings().ScrName, saved.ScrName);
  EXPECT_EQ(Settings().Position, 5);
  EXPECT_TRUE(Settings().ForceHide);
}

TEST_F(Settings_, FailedSaveLeavesTheOldFileAndTheStoreUntouched) {
  Load("[Set]\nImageInterval=4\n");
  // A value no line can hold: the save stops before anything reaches the disk.
  Settings().ScrName = "two\nlines";
  std::string why;
  EXPECT_FALSE(SaveSettings(&why));
  EXPECT_NE(why.find("ScrName"), std::string::npos) << why;
  EXPECT_EQ(SettingsText(), "[Set]\nImageInterval=4\n");
  EXPECT_EQ(SettingsFile().Text(), "[Set]\nImageInterval=4\n");

  // The settings file's name is taken by a folder: the rename fails, the folder stays.
  Settings().ScrName = "fine";
  std::filesystem::remove(folder_ / "tavrel.002");
  folder_.MakeFolder("tavrel.002/inside");
  EXPECT_FALSE(SaveSettings(&why));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "tavrel.002/inside"));

  // The program's folder vanished after start.
  ResetSaverData();
  folder_.Write("sub/tavrel.002", "[Set]\n");
  LoadProgram("sub/tavrel");
  std::filesystem::remove_all(folder_ / "sub");
  EXPECT_FALSE(SaveSettings(&why));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "sub"));
}

TEST_F(Settings_, TheUsersOwnChoicesAreLaidOverTheFileBesideTheProgram) {
  const std::string beside = "[Set]\nImageInterval=4\nScrName=Beside\nKeyboardPress=0\n[Caption]\nPosition=3\n";
  struct Case {
    const char* what;
    const char* own;  // nullptr: no file of the user's
    int interval;
    bool keyboardPress;
    const char* name;
    int position;
    bool readsOwn;  // the user's file is read as the settings file
  };
  const Case cases[] = {
      {"no file of the user's", nullptr, 4, false, "Beside", 3, false},
      {"the user's choices", "[Set]\nImageInterval=8\nKeyboardPress=1\n", 8, true, "Beside", 3, false},
      {"an empty file of the user's", "", 4, false, "Beside", 3, false},
      {"one saved key beyond the dialog's marks an older version's whole copy", "[Caption]\nPosition=0\n", 3, true,
       "Screensaver Setting", 0, true},
      {"an older version's whole copy", "[Set]\nImageInterval=8\nScrName=Copy\nFlashQuality=1\n", 8, true, "Copy", 0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSaverData();
    std::filesystem::remove(folder_ / "config/tavrel/My Saver.002");
    folder_.Write("My Saver.002", beside);
    if (c.own != nullptr) folder_.Write("config/tavrel/My Saver.002", c.own);
    LoadProgram("My Saver");
    EXPECT_EQ(Settings().ImageInterval, c.interval);
    EXPECT_EQ(Settings().KeyboardPress, c.keyboardPress);
    EXPECT_EQ(Settings().ScrName, c.name);
    EXPECT_EQ(Settings().Position, c.position);
    EXPECT_EQ(Folders().SettingsFileName, c.readsOwn ? UserSettingsFileFor("My Saver") : folder_ / "My Saver.002");
  }
}

// The keys a user's own file holds, as the dialog saves them, in their order and sections.
std::string OnlyTheDialogsKeys(const std::string& text) {
  const ProfileFile file = ProfileFile::FromText("own", text);
  std::string keys;
  for (const char* section : {"Set", "Caption"}) {
    keys += std::string(keys.empty() ? "[" : " [") + section + "]";
    for (const std::string& key : file.ReadSectionKeys(section)) keys += " " + key;
  }
  return keys;
}
constexpr const char* kDialogsKeys =
    "[Set] ImageSize RandomImage PlayMusic ImageInterval BackgroundColor EffectSpeed2 MouseMove MousePress "
    "KeyboardPress ShowCursor OnlyEscKeyExit [Caption] ForceHide";

TEST_F(Settings_, ASaverInAFolderTheUserCannotWriteSavesToTheUsersOwnFile) {
  TAVREL_RUN_AS_PLAIN_USER();
  const std::string beside = "; made by the builder\n[Set]\nImageInterval=4\nScrName=First\n[Pictures]\na.jpg=1\n";
  Load(beside);
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Restore {
    std::string path;
    ~Restore() { std::filesystem::permissions(path, std::filesystem::perms::owner_all); }
  } restore{folder_.Path()};
  if (FolderWritable(folder_.Path())) GTEST_SKIP() << "this user writes into read-only folders (root)";
  test::TestFolder home;
  test::ScopedEnv config(test::kUserConfigVariable, home / "config");
  ResetSaverData();
  LoadProgram();

  Settings().ImageInterval = 12;
  std::string why, elsewhere;
  ASSERT_TRUE(SaveSettings(&why, &elsewhere)) << why;
  const std::string own = home / "config/tavrel/tavrel.002";
  EXPECT_EQ(SettingsText(), beside);  // the file beside the program is left as it was
  EXPECT_NE(elsewhere.find(own), std::string::npos) << elsewhere;
  EXPECT_NE(elsewhere.find("the folder " + folder_.Path() + " cannot be written"), std::string::npos) << elsewhere;
  // The user's file holds the dialog's keys alone: the rest keeps coming from the saver.
  const std::string saved = ReadWholeFile(own);
  EXPECT_EQ(OnlyTheDialogsKeys(saved), kDialogsKeys) << saved;
  EXPECT_NE(saved.find("ImageInterval=12\r\n"), std::string::npos) << saved;
  EXPECT_EQ(Folders().SettingsFileName, folder_ / "tavrel.002");
  // The saver installed again, with another name: the next start takes the new name and the
  // user's interval; its next save goes to the user's file again.
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_all);
  folder_.Write("tavrel.002", "[Set]\nImageInterval=4\nScrName=Second\n");
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().ImageInterval, 12);
  EXPECT_EQ(Settings().ScrName, "Second");
  Settings().ImageInterval = 13;
  ASSERT_TRUE(SaveSettings(&why)) << why;
  EXPECT_NE(ReadWholeFile(own).find("ImageInterval=13\r\n"), std::string::npos);

  // Neither folder can be written: the save fails and says where.
  test::ScopedEnv locked(test::kUserConfigVariable, folder_ / "config");
  ResetSaverData();
  LoadProgram();
  EXPECT_FALSE(SaveSettings(&why));
  EXPECT_NE(why.find(folder_ / "config/tavrel"), std::string::npos) << why;
}

// A whole copy of the settings file that an older version put in the user's folder is read as
// before; its next save keeps only the dialog's keys, and from then on the file beside the
// program gives the rest, written there or not.
TEST_F(Settings_, AnOlderWholeCopyOfTheUsersFileIsTrimmedAtItsNextSave) {
  Load("[Set]\nImageInterval=4\nScrName=Installed\n[Pictures]\nnew.jpg=1\n");
  const std::string own = folder_.Write(
      "config/tavrel/tavrel.002", "[Set]\nImageInterval=8\nScrName=Copied\nFlashQuality=1\n[Pictures]\nold.jpg=1\n");
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().ScrName, "Copied");
  EXPECT_EQ(Folders().SettingsFileName, UserSettingsFileFor("tavrel"));
  Settings().ImageInterval = 9;
  std::string why;
  ASSERT_TRUE(SaveSettings(&why)) << why;
  EXPECT_EQ(OnlyTheDialogsKeys(ReadWholeFile(own)), kDialogsKeys) << ReadWholeFile(own);
  EXPECT_EQ(ReadWholeFile(own).find("old.jpg"), std::string::npos);
  EXPECT_EQ(SettingsText(), "[Set]\nImageInterval=4\nScrName=Installed\n[Pictures]\nnew.jpg=1\n");
  EXPECT_EQ(Folders().SettingsFileName, folder_ / "tavrel.002");
  ResetSaverData();
  LoadProgram();
  EXPECT_EQ(Settings().ImageInterval, 9);
  EXPECT_EQ(Settings().ScrName, "Installed");
}

TEST_F(Settings_, SaveKeepsWhatAnotherProgramWroteSinceTheStart) {
  Load("[Set]\r\nImageInterval=4\r\n");
  // Written while the dialog was open: a key the saver does not know, a new section, a comment.
  folder_.Write("tavrel.002", "; edited\r\n[Set]\r\nImageInterval=4\r\nAddedMeanwhile=1\r\n[Elsewhere]\r\na=b\r\n");
  Settings().ImageInterval = 9;
  ASSERT_TRUE(SaveSettings());
  const std::string saved = SettingsText();
  EXPECT_EQ(saved.rfind("; edited\r\n[Set]\r\nImageInterval=9\r\nAddedMeanwhile=1\r\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("[Elsewhere]\r\na=b\r\n"), std::string::npos) << saved;
  EXPECT_EQ(SettingsFile().Text(), saved);  // the open store follows the file
}

// Pipes and symbolic links as these cases make them are things of POSIX systems.
#ifndef _WIN32
TEST_F(Settings_, SaveNeverWritesOverWhatItCannotReadOrWhatIsNoRegularFile) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "tavrel.002";
  const std::string outside = folder_.Write("elsewhere/real.002", "[Set]\nImageInterval=4\n");
  struct Case {
    const char* what;
    std::function<void()> make;
    fs::file_type type;  // what must still be at the settings file's name afterwards
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a folder", [&] { fs::create_directory(file); }, fs::file_type::directory},
      {"a link to a folder", [&] { fs::create_directory_symlink(folder_ / "elsewhere", file); },
       fs::file_type::symlink},
      {"a link to nothing", [&] { fs::create_symlink(folder_ / "nothing.002", file); }, fs::file_type::symlink},
      {"a link to a pipe",
       [&] {
         ASSERT_EQ(mkfifo((folder_ / "elsewhere/pipe").c_str(), 0600), 0);
         fs::create_symlink(folder_ / "elsewhere/pipe", file);
       },
       fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("[Set]\nImageInterval=4\n");
    fs::remove(file);
    c.make();
    Settings().ImageInterval = 9;
    std::string why;
    EXPECT_FALSE(SaveSettings(&why));
    EXPECT_NE(why.find(file.string()), std::string::npos) << why;
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
    EXPECT_FALSE(fs::exists(folder_ / "nothing.002"));
    EXPECT_EQ(ReadWholeFile(outside), "[Set]\nImageInterval=4\n");
    fs::remove(file);
    fs::remove(folder_ / "elsewhere/pipe");
    ResetSaverData();
  }
}

TEST_F(Settings_, SaveThroughALinkToARegularFileReplacesItsTargetAndKeepsTheLink) {
  namespace fs = std::filesystem;
  const std::string target = folder_.Write("shared/real.002", "[Set]\nImageInterval=4\n");
  fs::create_symlink(target, folder_ / "tavrel.002");
  LoadProgram();
  Settings().ImageInterval = 9;
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(fs::is_symlink(folder_ / "tavrel.002"));
  EXPECT_EQ(ReadWholeFile(target).rfind("[Set]\nImageInterval=9\n", 0), 0u);
}
#endif

#ifdef _WIN32
// On Windows too a killed save's new file is told apart by its name, which ends in the file's own
// index number; a user's file of a similar name, or a copy of a leftover, has another.
TEST_F(Settings_, SaveRemovesTheNewFilesOfKilledSavesAndNothingElse) {
  namespace fs = std::filesystem;
  Load("[Set]\nImageInterval=4\n");
  const auto leftover = [&](const std::string& prefix) {
    const std::string made = folder_.Write("making", "half a settings file");
    HANDLE file =
        CreateFileA(made.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(file, &info));
    CloseHandle(file);
    const std::string name =
        folder_ / (prefix + std::to_string(std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow));
    fs::rename(made, name);
    return name;
  };
  const std::string ours = leftover(".tavrel.002.tavrel-save-a1B2c3.");
  const std::string copied = leftover(".tavrel.002.tavrel-save-q9Q9q9.");
  fs::copy_file(copied, copied + ".copy");
  fs::remove(copied);
  fs::rename(copied + ".copy", copied);
  const std::string users[] = {
      folder_.Write("tavrel.002.new-backup", "mine"),
      folder_.Write(".tavrel.002.tavrel-save-b2C3d4", "mine"),
      folder_.Write(".tavrel.002.tavrel-save-c3D4e5.1", "mine"),
      copied,
  };
  ASSERT_TRUE(SaveSettings());
  EXPECT_FALSE(fs::exists(ours));
  for (const std::string& f : users) EXPECT_TRUE(fs::exists(f)) << f;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find("tavrel-save") != n.npos; }),
      3)  // the user's two and the copy; the save left none of its own
      << ::testing::PrintToString(names);
}

// A settings file with the read-only attribute is not replaced: the save goes to the user's own
// file and says where.
TEST_F(Settings_, ReadOnlySettingsFileIsNotReplaced) {
  const std::string beside = "; made by the builder\r\n[Set]\r\nImageInterval=4\r\n";
  const std::string file = folder_.Write("tavrel.002", beside);
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  LoadProgram();
  Settings().ImageInterval = 12;
  std::string why, elsewhere;
  const bool saved = SaveSettings(&why, &elsewhere);
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can go afterwards
  ASSERT_TRUE(saved) << why;
  EXPECT_EQ(SettingsText(), beside);
  const std::string own = folder_ / "config/tavrel/tavrel.002";
  EXPECT_NE(ReadWholeFile(own).find("ImageInterval=12"), std::string::npos);
  EXPECT_NE(elsewhere.find("is read-only"), std::string::npos) << elsewhere;
  // The user's choice is laid over the file beside the program, which stays the settings file.
  EXPECT_EQ(Folders().SettingsFileName, file);
  EXPECT_EQ(Settings().ImageInterval, 12);
}
#endif

#ifndef _WIN32
// A save killed before its rename leaves its new file behind: a hidden name of the save's own that
// ends in the file's inode number. The next save removes exactly those, never a user's file.
TEST_F(Settings_, SaveRemovesTheNewFilesOfKilledSavesAndNothingElse) {
  namespace fs = std::filesystem;
  Load("[Set]\nImageInterval=4\n");
  // Makes `name` with a leftover's name: `prefix` + the inode number of the file made.
  const auto leftover = [&](const std::string& prefix) {
    const std::string made = folder_.Write("making", "half a settings file");
    struct stat info {};
    EXPECT_EQ(stat(made.c_str(), &info), 0);
    const std::string name = folder_ / (prefix + std::to_string(info.st_ino));
    fs::rename(made, name);
    return name;
  };
  const std::string ours[] = {leftover(".tavrel.002.tavrel-save-a1B2c3."), leftover(".tavrel.002.tavrel-save-XXXXXX.")};
  const std::string copied = leftover(".tavrel.002.tavrel-save-q9Q9q9.");
  const std::string linked = leftover(".tavrel.002.tavrel-save-h4H4h4.");
  const std::string users[] = {
      folder_.Write("tavrel.002.new-backup", "mine"),  // named like the new files of older saves
      folder_.Write("tavrel.002.new-a1B2c3", "mine"),
      folder_.Write(".tavrel.002.tavrel-save-a1B2c3", "mine"),         // no inode number
      folder_.Write(".tavrel.002.tavrel-save-a1B2c3.12345x", "mine"),  // not a number
      folder_.Write(".tavrel.002.tavrel-save-a1B2c3.1", "mine"),       // another file's number
      leftover(".other.002.tavrel-save-a1B2c3."),                      // another file's leftover
  };
  // A copy under the leftover's own name has another inode; a second name for it is the user's.
  fs::copy_file(copied, copied + ".copy");
  fs::remove(copied);
  fs::rename(copied + ".copy", copied);
  fs::create_hard_link(linked, folder_ / "kept-by-the-user");
  // A link named after its own inode is still no file of the save's.
  fs::create_symlink(folder_ / "tavrel.002.new-backup", folder_ / "a-link");
  struct stat link {};
  ASSERT_EQ(lstat((folder_ / "a-link").c_str(), &link), 0);
  fs::rename(folder_ / "a-link", folder_ / (".tavrel.002.tavrel-save-l1n2k3." + std::to_string(link.st_ino)));

  // Someone else's, in a folder shared with them: only the superuser can give a file away.
  const std::string theirs = leftover(".tavrel.002.tavrel-save-t5T5t5.");
  const bool givenAway = chown(theirs.c_str(), 65534, 65534) == 0;

  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(fs::exists(theirs), givenAway);
  for (const std::string& f : ours) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : users) EXPECT_TRUE(fs::exists(f)) << f;
  for (const std::string& f : {copied, linked}) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(ReadWholeFile(folder_ / "tavrel.002.new-backup"), "mine");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.rfind(".tavrel.002.tavrel-save-", 0) == 0; }),
            givenAway ? 7 : 6)  // the user's three, the copy, the second name, the link and someone else's file;
                                // the save left none of its own
      << ::testing::PrintToString(names);
}

// A file the user cannot read is never written over, neither beside the program nor the user's
// own copy: what it holds would be lost.
TEST_F(Settings_, SaveNeverWritesOverASettingsFileItCannotRead) {
  TAVREL_RUN_AS_PLAIN_USER();
  const std::string text = "[Set]\nImageInterval=4\n[Pictures]\na.jpg=1\n";
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "the user's own file" : "the file beside the program");
    ResetSaverData();
    std::filesystem::remove(folder_ / "tavrel.002");
    std::filesystem::remove(folder_ / "config/tavrel/tavrel.002");
    const std::string file = own ? folder_.Write("config/tavrel/tavrel.002", text) : folder_.Write("tavrel.002", text);
    LoadProgram();
    ASSERT_EQ(own ? Folders().UserSettingsFileName : Folders().SettingsFileName, file);
    ASSERT_EQ(chmod(file.c_str(), 0200), 0);  // written by the user, unreadable since
    Settings().ImageInterval = 9;
    std::string why;
    EXPECT_FALSE(SaveSettings(&why));
    EXPECT_NE(why.find(file + " cannot be read"), std::string::npos) << why;
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(file), text);
    EXPECT_FALSE(std::filesystem::exists(own ? folder_ / "tavrel.002" : folder_ / "config/tavrel/tavrel.002"));
  }
}

// A settings file the user made read-only is not replaced: the save goes to the user's own file,
// as for a folder the user cannot write, and says so; the user's own file, read-only, is left.
TEST_F(Settings_, ReadOnlySettingsFileIsNotReplaced) {
  TAVREL_RUN_AS_PLAIN_USER();
  const std::string beside = "; made by the builder\n[Set]\nImageInterval=4\n[Pictures]\na.jpg=1\n";
  const std::string file = folder_.Write("tavrel.002", beside);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  LoadProgram();
  Settings().ImageInterval = 12;
  std::string why, elsewhere;
  ASSERT_TRUE(SaveSettings(&why, &elsewhere)) << why;
  const std::string own = folder_ / "config/tavrel/tavrel.002";
  EXPECT_EQ(SettingsText(), beside);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  // The user's own file holds the dialog's choice; the rest keeps coming from the file beside.
  const std::string saved = ReadWholeFile(own);
  EXPECT_NE(saved.find("ImageInterval=12\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("a.jpg"), std::string::npos) << saved;
  EXPECT_NE(elsewhere.find(own), std::string::npos) << elsewhere;
  EXPECT_NE(elsewhere.find(file + " is read-only"), std::string::npos) << elsewhere;
  EXPECT_EQ(Folders().SettingsFileName, file);
  EXPECT_EQ(Settings().ImageInterval, 12);

  // The user's own file, made read-only too, has nowhere else to go.
  ASSERT_EQ(chmod(own.c_str(), 0444), 0);
  ResetSaverData();
  LoadProgram();
  Settings().ImageInterval = 13;
  elsewhere.clear();
  EXPECT_FALSE(SaveSettings(&why, &elsewhere));
  EXPECT_NE(why.find(own + " is read-only"), std::string::npos) << why;
  EXPECT_EQ(ReadWholeFile(own), saved);
  EXPECT_EQ(elsewhere, "");
}
#endif

TEST(SettingsTable, EveryKeyIsOnceInTheTableAndNamesItsField) {
  std::set<std::string> keys;
  int saved = 0;
  for (const SettingKey& key : SettingsTable()) {
    EXPECT_TRUE(keys.insert(FoldCase(key.Key)).second) << key.Key;
    saved += key.Saved ? 1 : 0;
  }
  EXPECT_EQ(saved, 77);
  EXPECT_EQ(keys.size(), 81u);
}

TEST(SettingsTable, NewRecordHoldsTheDefaults) {
  const TSaverSetting s;
  EXPECT_EQ(s.ScrName, "Screensaver Setting");
  EXPECT_EQ(s.FlashDownloadTime, 20);
  EXPECT_TRUE(s.WebRandom);
  EXPECT_FALSE(s.WebOffline);
  EXPECT_EQ(s.EnabledStyles.Count(), 123);
  EXPECT_FALSE(s.EnabledStyles.Contains(0));
  EXPECT_FALSE(s.EnabledStyles.Contains(120));
}

}  // namespace
}  // namespace tavrel
