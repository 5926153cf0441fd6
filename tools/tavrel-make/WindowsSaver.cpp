/*
 * Turns a made saver into a Windows setup program: picture names are made acceptable and unique as
 * Windows compares names, text is escaped for NSIS strings, and the fixed script is filled in and
 * handed to makensis. WindowsNames gives each file a name no earlier one took under Windows case
 * folding and records the folded form in the caller's set. InstallerScript substitutes every @...@
 * placeholder of kScript. MakeInstaller writes that script into a fresh temporary folder, runs
 * makensis on it, copies the result into the saver folder as NAME-setup.exe, and removes the
 * temporary folder on every path.
 */
#include "WindowsSaver.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <locale.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <sstream>

#include "SaverFolder.h"
#include "platform/system/ProfileFile.h"

// The process's environment, passed to posix_spawnp so makensis runs with the same variables.
extern char** environ;

namespace fs = std::filesystem;

namespace tavrel::make {
namespace {

// Compared against FoldCase of a name's stem, so the entries are spelled in the case FoldCase
// yields; "com1" to "com9" and "lpt1" to "lpt9" are listed one by one.
constexpr std::array<const char*, 22> kDeviceNames = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                                      "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                                      "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

bool IsDeviceName(const std::string& name) {
  // Windows takes "NUL.txt" for the device too: only the part before the first dot counts.
  const std::string stem = FoldCase(name.substr(0, name.find('.')));
  // A name without a dot is compared whole, and "aux.tar.gz" is compared by "aux" alone.
  for (const char* device : kDeviceNames) {
    if (stem == device) return true;
  }
  return false;
}

// A name as Windows compares it: every letter of any script in upper case (NTFS keeps an upper
// case table), so "Фото.jpg" and "ФОТО.JPG" are one file there. Bytes that are no UTF-8 stay.
std::string WindowsFold(const std::string& name) {
  // The locale is made once for the whole process; where the system has no C.UTF-8, names are
  // folded by FoldCase alone.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == nullptr) return FoldCase(name);
  // uselocale changes only this thread's locale, so the conversions below read UTF-8 without
  // affecting other threads; the previous locale is put back at the end.
  const locale_t before = uselocale(utf8);
  std::mbstate_t in{}, back{};
  std::string out;
  std::size_t at = 0;
  while (at < name.size()) {
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, name.data() + at, name.size() - at, &in);
    // mbrtowc returns 0 for a NUL and (size_t)-1 or -2 for an invalid or cut-off sequence; each
    // copies one byte unchanged and starts a fresh state, so a broken byte does not spoil what
    // follows. Example: "\xFFab" keeps the 0xFF byte and folds "ab" to "AB".
    if (used == 0 || used > name.size() - at) {
      out += name[at++];
      in = {};
      continue;
    }
    char bytes[MB_LEN_MAX];
    // towupper in the UTF-8 locale raises letters of any script, "ф" to "Ф"; the result may take
    // another number of bytes, and one that cannot be encoded adds nothing.
    const std::size_t made = std::wcrtomb(bytes, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide))), &back);
    out.append(bytes, made == std::size_t(-1) ? 0 : made);
    at += used;
  }
  uselocale(before);
  return out;
}

bool RefusedByWindows(char c) {
  // The cast keeps the bytes of UTF-8 letters, 128 and up, from counting as control characters
  // where char is signed.
  return static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

// Rewrites instead of refusing: each refused character becomes "_", trailing dots and spaces are
// cut, an emptied name becomes "_", and a device name gets a leading "_". Example: "a:b." gives
// "a_b", "..." gives "_", "nul.jpg" gives "_nul.jpg".
std::string AcceptedName(std::string name) {
  for (char& c : name) {
    if (RefusedByWindows(c)) c = '_';
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) name = "_";
  if (IsDeviceName(name)) name = "_" + name;
  return name;
}

// Text inside an NSIS string in double quotes: "$" starts a variable and "$\"" is a quote.
std::string Nsis(const std::string& text) {
  std::string out;
  // Example: a"b$c comes out as "a$\"b$$c" with the outer quotes added; every other byte,
  // backslashes included, passes unchanged.
  for (char c : text) {
    if (c == '$') {
      out += "$$";
    } else if (c == '"') {
      out += "$\\\"";
    } else {
      out += c;
    }
  }
  return "\"" + out + "\"";
}

// The path is joined first and escaped as a whole, so a "$" or quote in the saver folder's own
// path is escaped too.
std::string Source(const fs::path& folder, const std::string& name) { return Nsis((folder / name).string()); }

// The lines that install every picture and music file into the current output folder.
std::string SampleFiles(const InstallerFacts& facts) {
  std::string lines;
  for (const std::string& file : facts.sampleFiles) {
    // Each line reads File "/oname=NAME" "SOURCE": the installed file is called NAME whatever the
    // source is called, and lands in the output folder set just before the @SAMPLES@ block.
    lines += "    File " + Nsis("/oname=" + file) + " " + Source(facts.folder, file) + "\n";
  }
  return lines;
}

std::string RemoveSampleFiles(const InstallerFacts& facts, const std::string& folder) {
  std::string lines;
  for (const std::string& file : facts.sampleFiles) {
    const std::string quoted = Nsis(file);
    // The name is escaped and its outer quotes cut, so it can sit inside the one quoted string
    // that joins it to the folder: "$INSTDIR" and a$b.jpg give Delete "$INSTDIR\a$$b.jpg".
    lines += "    Delete \"" + folder + "\\" + quoted.substr(1, quoted.size() - 2) + "\"\n";
  }
  return lines;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes after the inserted text, so a `with` that contains `what` is not replaced
  // again and the loop ends; every earlier occurrence is replaced, as @SAMPLES@ stands twice in
  // kScript.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The script, with @NAME@ (the name in an NSIS string, without its quotes) and the @...@ blocks
// filled in by InstallerScript. Installing for all users writes (and the uninstaller removes):
//   $SYSDIR\NAME.scr, $SYSDIR\NAME.002, $SYSDIR\mpegdll.dll (shared: counted in SharedDLLs)
//   %ProgramData%\Tavrel\NAME\sample\*, %ProgramData%\Tavrel\NAME\uninstall.exe
//   HKLM\Software\Pellumar\NAME (default value: the folder), HKLM\...\Uninstall\Tavrel NAME
// and for the current user:
//   %LOCALAPPDATA%\Programs\Tavrel\NAME\ holding all of them, HKCU\...\Uninstall\Tavrel NAME
// Making it the current saver records the user's SCRNSAVE.EXE and ScreenSaveActive in the
// Uninstall key; the uninstaller gives them back while the saver is still the current one.
constexpr const char* kScript = R"NSIS(; The setup program of the screen saver @NAME@, written by tavrel-make.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Name "@NAME@"
Caption "@NAME@ screen saver setup"
UninstallCaption "@NAME@ screen saver removal"
OutFile @OUTFILE@
ShowInstDetails show
BrandingText "Tavrel"
ShowUninstDetails show
InstallDir "$LOCALAPPDATA\Programs\Tavrel\@NAME@"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrel @NAME@"
!define DESKTOP "Control Panel\Desktop"

Var AllUsers
Var Admin
Var SetCurrent
Var Program
Var RadioAll
Var RadioMe
Var Check

Page custom ChooseWho ChooseWhoLeave
Page instfiles
UninstPage instfiles

Function .onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  StrCpy $Admin 0
  ${If} $0 == "Admin"
    StrCpy $Admin 1
  ${EndIf}
  StrCpy $AllUsers $Admin
  StrCpy $SetCurrent 0
  ${IfNot} ${Silent}
    StrCpy $SetCurrent 1
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/SETCURRENT" $2
  ${IfNot} ${Errors}
    StrCpy $SetCurrent 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/CURRENTUSER" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/ALLUSERS" $2
  ${IfNot} ${Errors}
    ${If} $Admin == 0
      MessageBox MB_ICONSTOP "Installing for every user of this computer needs an administrator." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
FunctionEnd

Function ChooseWho
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 20u "Install the screen saver @NAME@ for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 22u 100% 12u "Everyone who uses this computer (needs an administrator)"
  Pop $RadioAll
  ${NSD_CreateRadioButton} 10u 38u 100% 12u "Only me"
  Pop $RadioMe
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  ${If} $Admin == 0
    EnableWindow $RadioAll 0
  ${EndIf}
  ${NSD_CreateCheckBox} 0 64u 100% 12u "Make @NAME@ my screen saver now"
  Pop $Check
  ${If} $SetCurrent == 1
    ${NSD_Check} $Check
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ChooseWhoLeave
  ${NSD_GetState} $RadioAll $0
  StrCpy $AllUsers 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${EndIf}
  ${NSD_GetState} $Check $0
  StrCpy $SetCurrent 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $SetCurrent 1
  ${EndIf}
FunctionEnd

Section "Install"
  SetRegView 64
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ; Installed before: that install is removed first by its own uninstaller, so no file of it is
  ; left behind and the library is counted once. It gives back the saver chosen before it, which
  ; this install records again when it is made the current saver.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $INSTDIR "$APPDATA\Tavrel\@NAME@"
    StrCpy $Program "$SYSDIR\@NAME@.scr"
    SetOutPath "$SYSDIR"
    File "/oname=@NAME@.scr" @SCR@
    File "/oname=@NAME@.002" @SETTINGS@
@LIBRARY_ALL@    SetOutPath "$INSTDIR\sample"
@SAMPLES@    WriteRegStr HKLM "Software\Pellumar\@NAME@" "" "$INSTDIR"
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Tavrel\@NAME@"
    StrCpy $Program "$INSTDIR\@NAME@.scr"
    SetOutPath "$INSTDIR"
    File "/oname=@NAME@.scr" @SCR@
    File "/oname=@NAME@.002" @SETTINGS@
@LIBRARY_ONE@@SAMPLES@  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "@NAME@ (screen saver)"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Tavrel"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$Program"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" @KBYTES@
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "TavrelAllUsers" $AllUsers
  ${If} $SetCurrent == 1
    ReadRegStr $0 HKCU "${DESKTOP}" "SCRNSAVE.EXE"
    ; Installed again over itself: the saver it replaced the first time stays the one to give back.
    ${If} $0 != $Program
      StrCpy $1 1
      ClearErrors
      ReadRegStr $0 HKCU "${DESKTOP}" "SCRNSAVE.EXE"
      ${If} ${Errors}
        StrCpy $1 0
      ${EndIf}
      WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "TavrelHadSaver" $1
      WriteRegStr SHCTX "${UNINSTALL_KEY}" "TavrelSaver" $0
      StrCpy $1 1
      ClearErrors
      ReadRegStr $0 HKCU "${DESKTOP}" "ScreenSaveActive"
      ${If} ${Errors}
        StrCpy $1 0
      ${EndIf}
      WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "TavrelHadActive" $1
      WriteRegStr SHCTX "${UNINSTALL_KEY}" "TavrelActive" $0
    ${EndIf}
    WriteRegStr HKCU "${DESKTOP}" "SCRNSAVE.EXE" "$Program"
    WriteRegStr HKCU "${DESKTOP}" "ScreenSaveActive" "1"
    ; SPI_SETSCREENSAVEACTIVE with SPIF_SENDCHANGE: the running session takes the change at once.
    System::Call "user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)"
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  ; The uninstaller sits in the folder it installed: for one user the saver is there too, for all
  ; users it is in the system folder.
  StrCpy $AllUsers 0
  ${IfNot} ${FileExists} "$INSTDIR\@NAME@.scr"
    StrCpy $AllUsers 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_ICONSTOP "Removing a screen saver installed for every user needs an administrator." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $Program "$SYSDIR\@NAME@.scr"
  ${Else}
    SetShellVarContext current
    StrCpy $Program "$INSTDIR\@NAME@.scr"
  ${EndIf}
  ; The saver chosen before is given back only while this one is still the current saver.
  ReadRegStr $0 HKCU "${DESKTOP}" "SCRNSAVE.EXE"
  ${If} $0 == $Program
    ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "TavrelHadSaver"
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "TavrelSaver"
    ${If} $1 == 1
      WriteRegStr HKCU "${DESKTOP}" "SCRNSAVE.EXE" $0
    ${Else}
      DeleteRegValue HKCU "${DESKTOP}" "SCRNSAVE.EXE"
    ${EndIf}
    ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "TavrelHadActive"
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "TavrelActive"
    ${If} $1 == 1
      WriteRegStr HKCU "${DESKTOP}" "ScreenSaveActive" $0
    ${ElseIf} $1 == 0
      DeleteRegValue HKCU "${DESKTOP}" "ScreenSaveActive"
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    Delete "$SYSDIR\@NAME@.scr"
    Delete "$SYSDIR\@NAME@.002"
@UNLIBRARY_ALL@@UNSAMPLES_ALL@    RMDir "$INSTDIR\sample"
    DeleteRegKey HKLM "Software\Pellumar\@NAME@"
    DeleteRegKey /ifempty HKLM "Software\Pellumar"
  ${Else}
    Delete "$INSTDIR\@NAME@.scr"
    Delete "$INSTDIR\@NAME@.002"
@UNLIBRARY_ONE@@UNSAMPLES_ONE@  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The shared "Tavrel" folder goes with the last saver in it.
  RMDir "$INSTDIR\.."
SectionEnd
)NSIS";

// mpegdll.dll in the system folder may serve several savers: Windows counts its users in
// SharedDLLs, and the last saver removed takes it away.
constexpr const char* kLibraryAll =
    R"NSIS(    ReadRegDWORD $0 HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "$SYSDIR\mpegdll.dll"
    ${If} $0 == ""
      StrCpy $0 0
    ${EndIf}
    IntOp $0 $0 + 1
    WriteRegDWORD HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "$SYSDIR\mpegdll.dll" $0
    File "/oname=mpegdll.dll" @DLL@
)NSIS";

// Undoes kLibraryAll's count: it drops by one, and the library stays while the count is above
// zero; otherwise the count value and the file are removed. Example: 2 becomes 1 and the file
// stays, 1 becomes 0 and it goes.
constexpr const char* kUnLibraryAll =
    R"NSIS(    ReadRegDWORD $0 HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "$SYSDIR\mpegdll.dll"
    IntOp $0 $0 - 1
    ${If} $0 > 0
      WriteRegDWORD HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "$SYSDIR\mpegdll.dll" $0
    ${Else}
      DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "$SYSDIR\mpegdll.dll"
      Delete "$SYSDIR\mpegdll.dll"
    ${EndIf}
)NSIS";

// Cuts the first and last character, so it fits strings that carry both quotes, such as the result
// of Nsis.
std::string Unquoted(const std::string& quoted) { return quoted.substr(1, quoted.size() - 2); }

}  // namespace

std::vector<CopiedFile> WindowsNames(const std::vector<fs::path>& files, std::set<std::string>& taken) {
  std::vector<CopiedFile> named;
  for (const fs::path& file : files) {
    // The name is made acceptable before uniqueness is checked, so "a:b.jpg" and "a?b.jpg" both
    // become "a_b.jpg" and the second is numbered.
    const std::string accepted = AcceptedName(file.filename().string());
    const std::size_t dot = accepted.rfind('.');
    // A dot at position 0, as in ".jpg", makes the whole name the stem, so numbering gives ".jpg
    // (2)" rather than " (2).jpg".
    const std::string stem = dot == std::string::npos || dot == 0 ? accepted : accepted.substr(0, dot);
    const std::string ext = stem.size() == accepted.size() ? std::string() : accepted.substr(dot);
    std::string name = accepted;
    // Numbers start at 2 and rise until the folded name is free: with "PHOTO.JPG" and "PHOTO
    // (2).JPG" in the set, "Photo.jpg" becomes "Photo (3).jpg". The set belongs to the caller, so
    // names from earlier calls, or put there by the caller, count as taken.
    for (int n = 2; taken.count(WindowsFold(name)) != 0; ++n) name = stem + " (" + std::to_string(n) + ")" + ext;
    taken.insert(WindowsFold(name));
    named.push_back({fs::absolute(file).lexically_normal(), name});
  }
  return named;
}

std::string WindowsFoldedName(const std::string& name) { return WindowsFold(name); }

// Joined with a backslash, the Windows separator; kSampleFolder is used as it stands.
std::string SampleEntry(const std::string& name) { return std::string(kSampleFolder) + "\\" + name; }

// Checks a name without changing it and reports only the first problem, in the order refused
// character, trailing space or dot, device name; empty means the name stands as it is.
std::string WindowsNameProblem(const std::string& name) {
  for (char c : name) {
    if (RefusedByWindows(c)) return "Windows refuses the character '" + std::string(1, c) + "' in a file name";
  }
  if (!name.empty() && (name.back() == ' ' || name.back() == '.')) return "Windows drops a trailing space or dot";
  if (IsDeviceName(name)) return "Windows keeps this name for a device";
  return {};
}

std::string InstallerScript(const InstallerFacts& facts, const fs::path& outFile) {
  // Escaped for NSIS with its quotes removed, because kScript writes @NAME@ inside strings that
  // carry their own quotes.
  const std::string name = Unquoted(Nsis(facts.name));
  std::string script = kScript;
  // kLibraryAll's @DLL@ is filled here before the block enters the script; without facts.library
  // every library placeholder becomes empty.
  const std::string dll = facts.library ? Replace(kLibraryAll, "@DLL@", Source(facts.folder, "mpegdll.dll")) : "";
  script = Replace(script, "@LIBRARY_ALL@", dll);
  script = Replace(script, "@UNLIBRARY_ALL@", facts.library ? kUnLibraryAll : "");
  script =
      Replace(script, "@LIBRARY_ONE@",
              facts.library ? "    File \"/oname=mpegdll.dll\" " + Source(facts.folder, "mpegdll.dll") + "\n" : "");
  script = Replace(script, "@UNLIBRARY_ONE@", facts.library ? "    Delete \"$INSTDIR\\mpegdll.dll\"\n" : "");
  script = Replace(script, "@SAMPLES@", SampleFiles(facts));
  script = Replace(script, "@UNSAMPLES_ALL@", RemoveSampleFiles(facts, "$INSTDIR\\sample"));
  script = Replace(script, "@UNSAMPLES_ONE@", RemoveSampleFiles(facts, "$INSTDIR"));
  // Sources use the raw facts.name, since Source escapes the whole path itself; escaping the name
  // first would double each "$".
  script = Replace(script, "@SCR@", Source(facts.folder, facts.name + ".scr"));
  script = Replace(script, "@SETTINGS@", Source(facts.folder, facts.name + ".002"));
  script = Replace(script, "@OUTFILE@", Nsis(outFile.string()));
  // Kilobytes rounded up: 1500 bytes give (1500 + 1023) / 1024 = 2, and 0 bytes give 0.
  script = Replace(script, "@KBYTES@", std::to_string((facts.bytes + 1023) / 1024));
  return Replace(script, "@NAME@", name);
}

void MakeInstaller(const InstallerFacts& facts, SaverFolder& out) {
  // mkdtemp replaces the six X's in place, which is why the string's own writable buffer is
  // passed; the folder it makes is open to the owner only.
  std::string temp = (fs::temp_directory_path() / "tavrel-make.XXXXXX").string();
  if (mkdtemp(temp.data()) == nullptr) throw Refusal("cannot make a temporary folder for the setup program's script");
  const fs::path folder = temp;
  const fs::path scriptFile = folder / "setup.nsi";
  const fs::path log = folder / "makensis.log";
  const fs::path outFile = folder / "setup.exe";
  const std::string script = InstallerScript(facts, outFile);
  {
    // The block closes the stream so the script is complete on disk before makensis reads it;
    // inside it `out` names the stream, not the saver folder.
    std::ofstream out(scriptFile, std::ios::binary);
    out << script;
    if (!out.flush()) throw Refusal("cannot write " + scriptFile.string());
  }
  // makensis is run directly, never through a shell: the script's path holds nothing to quote.
  const std::string scriptPath = scriptFile.string();
  // -INPUTCHARSET UTF8 makes makensis read the script as UTF-8, so picture names in any script
  // survive.
  std::vector<std::string> words = {"makensis", "-V2", "-INPUTCHARSET", "UTF8", scriptPath};
  std::vector<char*> argv;
  // argv points into `words`, which must outlive the spawn; posix_spawnp takes a null-terminated
  // array of non-const strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is opened on the log and 2 made a copy of it, so whatever makensis prints on
  // either stream ends up in the one log a failure message quotes.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawnp searches PATH for makensis; a spawn that fails for any reason leaves `ran` false.
  const int spawned = posix_spawnp(&pid, "makensis", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  const bool ran = spawned == 0 && waitpid(pid, &status, 0) == pid;
  std::ostringstream said;
  // The log is read before the temporary folder is removed; a missing log leaves `said` empty.
  said << std::ifstream(log).rdbuf();
  std::error_code error;
  // Success needs a normal exit with status 0 and a regular setup.exe where the script's OutFile
  // put it.
  const bool made = ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(outFile, error);
  if (made) {
    try {
      // Copied in with mode 0755 through the saver folder, so the marker lists it like every other
      // file written there.
      out.CopyIn(facts.name + "-setup.exe", outFile, 0755);
    } catch (...) {
      fs::remove_all(folder, error);
      throw;
    }
  }
  fs::remove_all(folder, error);
  // The temporary folder is gone before either refusal; a failed spawn or wait is reported as
  // makensis missing, and any other failure quotes the whole log.
  if (!ran) throw Refusal("makensis is not installed (Debian's package nsis), so no setup program was made");
  if (!made) throw Refusal("makensis could not make the setup program:\n" + said.str());
}

}  // namespace tavrel::make
