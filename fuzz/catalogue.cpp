// libFuzzer target: the content catalogue. The bytes are the builder's settings file; its five
// content sections are resolved against a small scratch tree made once in a private temporary
// folder (a picture folder of every format, an entry found only beside the program or only among
// the install folder's samples, a music folder, a folder of Internet shortcuts). Seeds:
// fuzz/corpus/catalogue (entries of every kind) and the settings-file fixtures of the tests.
//
// Every list may hold only what the show can use: an address, a "(Resource) " entry whose file
// exists, a folder that exists (not in the picture and web lists, where folders are expanded),
// or a file that exists; the web list never holds a "(Resource) " entry; and every entry is
// already resolved, so resolving it again changes nothing.
//
// The catalogue reads whatever the entries name. So that a run never depends on (or wanders
// through) the rest of the machine, an input that could name something outside the scratch tree
// (an absolute path, "..") is refused, and each input is resolved with the scratch tree as the
// current folder, so relative entries resolve inside it. Between inputs the current folder is
// libFuzzer's again (it writes its corpus there), and its crash files go to that folder too.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"
#include "settings/Catalogue.h"
#include "settings/SaverSetting.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Makes the scratch tree once, and removes it when the process ends normally (a crash leaves it
// for a look).
struct ScratchTree {
  fs::path root;
  ScratchTree() {
    std::string pattern = (fs::temp_directory_path() / "tavrel-fuzz-catalogue.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    for (const char* name : {"b.jpg", "A.JPG", "c.gif", "d.bmp", "e.png", "f.jpeg", "g.webp", "h.heic", "notes.txt"})
      WriteFile(root / "pics" / name, "x");
    fs::create_directories(root / "pics" / "sub.jpg");
    WriteFile(root / "my=pic.jpg", "x");
    WriteFile(root / "exe" / "sunset.jpg", "x");
    WriteFile(root / "install" / "sample" / "beach.jpg", "x");
    WriteFile(root / "res.bmp", "x");
    WriteFile(root / "music" / "song.mp3", "x");
    WriteFile(root / "web" / "a.url", "[InternetShortcut]\r\nURL=http://example.org/a\r\n");
    WriteFile(root / "web" / "b.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
    WriteFile(root / "web" / "c.url", "[InternetShortcut]\r\nURL=\r\n");
    tavrel::TSaverFolders& folders = tavrel::Folders();
    folders.ExeFolder = (root / "exe").string() + "/";
    folders.InstallFolder = (root / "install").string() + "/";
  }
  ~ScratchTree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static ScratchTree& Tree() {
    static ScratchTree tree;
    return tree;
  }
};

// The scratch tree as the current folder for the life of the object.
class InScratchTree {
 public:
  InScratchTree() : back_(fs::current_path()) { fs::current_path(ScratchTree::Tree().root); }
  ~InScratchTree() { fs::current_path(back_); }
  InScratchTree(const InScratchTree&) = delete;
  InScratchTree& operator=(const InScratchTree&) = delete;

 private:
  fs::path back_;
};

// An entry that could leave the scratch tree: "..", or a run of separators that does not follow
// a plain name character (a leading "/" or "\", one after blanks, a byte-order mark or quotes).
// Drives and addresses stay inside: "C:\Pics\x.jpg" is the relative path "C:/Pics/x.jpg" on this
// system, and "http://" is an address, never opened.
bool MayLeaveScratch(std::string_view text) {
  if (text.find("..") != std::string_view::npos) return true;
  constexpr std::string_view kNameMarks = "._-~*:";
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!separator(text[at]) || (at > 0 && separator(text[at - 1]))) continue;
    const char before = at > 0 ? text[at - 1] : '\n';
    if (!std::isalnum(static_cast<unsigned char>(before)) && kNameMarks.find(before) == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool Usable(const std::string& entry, bool foldersAllowed) {
  if (entry.find("://") != std::string::npos) return true;
  if (entry.rfind("(Resource) ", 0) == 0) return tavrel::FileExists(entry.substr(11));
  const char last = entry.empty() ? '\0' : entry.back();
  if (last == '/' || last == '\\') return foldersAllowed && tavrel::FolderExists(entry);
  return tavrel::FileExists(entry);
}

void CheckList(const tavrel::TextList& list, bool foldersAllowed, bool resourcesAllowed) {
  for (const std::string& entry : list) {
    if (!Usable(entry, foldersAllowed)) __builtin_trap();
    if (!resourcesAllowed && entry.rfind("(Resource) ", 0) == 0) __builtin_trap();
    std::string again = entry;
    if (!tavrel::ResolveContentPath(again) || again != entry) __builtin_trap();
  }
}

}  // namespace

// A crash is reported while the scratch tree is the current folder: libFuzzer is told to write
// its crash files (by default into "./") into the folder it was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).starts_with("-artifact_prefix=")) return 0;
  }
  static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
  static std::vector<char*> arguments((*argv), (*argv) + *argc);
  arguments.insert(arguments.begin() + 1, prefix.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (MayLeaveScratch(bytes)) return -1;  // not kept in the corpus
  const InScratchTree inScratchTree;

  tavrel::TSaverSetting& record = tavrel::Settings();
  for (tavrel::TextList* list :
       {&record.PictureList, &record.MusicList, &record.FlashList, &record.VideoList, &record.WebList})
    tavrel::ResetList(*list);
  tavrel::Folders().SettingsFile =
      std::make_unique<tavrel::ProfileFile>(tavrel::ProfileFile::FromText("fuzz.002", bytes));
  tavrel::ReadCatalogue();

  CheckList(record.PictureList, false, true);
  CheckList(record.MusicList, true, true);
  CheckList(record.FlashList, true, true);
  CheckList(record.VideoList, true, true);
  CheckList(record.WebList, false, false);
  return 0;
}
