// A Windows saver made from Linux, and the setup program that installs it.
//
// The folder tavrel-make --windows writes is the saver as the setup program carries it: NAME.scr
// (the Windows build's tavrel.scr), NAME.002, mpegdll.dll when there is music, and every picture
// and music file copied in beside them under a name Windows accepts. NAME.002 lists each of them
// as "sample\<name>": the saver finds such an entry beside its program (a saver installed for
// one user keeps everything in one folder) or in the "sample" folder of the install folder that
// HKEY_LOCAL_MACHINE\Software\Pellumar\NAME names (a saver installed for all users keeps its
// program in the system folder and its pictures under %ProgramData%\Tavrel\NAME\sample\).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::make {

// The folder inside the install folder that holds the pictures and music.
constexpr const char* kSampleFolder = "sample";

// Where one file comes from and the name it gets in the saver.
struct CopiedFile {
  std::filesystem::path from;
  std::string name;
};

// Names Windows accepts for `files`, in their order: a character Windows refuses in a file name
// (<>:"/\|?* and control characters) becomes "_", trailing dots and spaces go, a device name
// (CON, NUL, COM1...) gets "_" before it, and a name already taken (in `taken` or earlier in the
// list, letters compared without case as Windows does) gets " (2)", " (3)"... before its
// extension. `taken` holds the names already in the folder, as WindowsFoldedName gives them.
std::vector<CopiedFile> WindowsNames(const std::vector<std::filesystem::path>& files, std::set<std::string>& taken);

// `name` as Windows compares file names: letters of every script in upper case.
std::string WindowsFoldedName(const std::string& name);

// The entry NAME.002 lists for a file copied in as `name`: "sample\<name>".
std::string SampleEntry(const std::string& name);

// Why `name` cannot name a Windows saver (a character Windows refuses in file names, a device
// name, a trailing dot or space); empty when it can.
std::string WindowsNameProblem(const std::string& name);

// What the setup program installs.
struct InstallerFacts {
  std::string name;                      // the saver's name: NAME.scr, NAME.002
  std::filesystem::path folder;          // the --windows folder holding every file below
  bool library = false;                  // mpegdll.dll is among the files
  std::vector<std::string> sampleFiles;  // pictures and music, as named in the folder
  std::uintmax_t bytes = 0;              // the size of everything installed
};

// The NSIS script of NAME-setup.exe, written to make `outFile`.
std::string InstallerScript(const InstallerFacts& facts, const std::filesystem::path& outFile);

class SaverFolder;

// Runs makensis on the script of `facts` in a private temporary folder and copies the setup
// program made into `out` as NAME-setup.exe. Throws Refusal with makensis's own words when it
// fails or is missing.
void MakeInstaller(const InstallerFacts& facts, SaverFolder& out);

}  // namespace tavrel::make
