// tavrel-make: makes a saver of the user's pictures in one command, and puts it in xscreensaver's
// list.
//
//   tavrel-make --name NAME --out DIR [OPTIONS] PICTURE_OR_FOLDER...   a saver of its own in DIR
//   tavrel-make --user [OPTIONS] PICTURE_OR_FOLDER...                  the installed tavrel's
//                                                                      settings, for this user
//   tavrel-make --xscreensaver [--remove] [--name NAME --out DIR]      only the list entry
//   tavrel-make --windows [--installer] --name NAME --out DIR [OPTIONS] PICTURE_OR_FOLDER...
//                                                                      a Windows saver, and its
//                                                                      setup program
//
// A saver of its own in DIR is the program copied as NAME, its settings file NAME.002 listing
// every picture that will show, the music files and the MPEG decoder library libmpegdll.so.
// --user writes the settings file the installed tavrel reads for this user
// ($XDG_CONFIG_HOME/tavrel/tavrel.002), keeping the options already there. Each picture is read
// with the saver's own reader on a stage of the screen's size (Pictures.h), so the table
// printed says exactly what will show and, for what will not, why. Files are written safely
// (SaverFolder.h), and the saver made is loaded back as it will load itself: a list that differs
// from the one written is an error. A bad argument ends the tool with a one-line message and exit
// code 2; a saver that could not be written, or that would show no picture at all, with exit code 1.
// A Windows saver (WindowsSaver.h) is made from the Windows build's tavrel.scr, with the pictures
// and music copied in, and --installer adds NAME-setup.exe, made with makensis.
#ifdef TAVREL_MAKE_ASKS_SDL
#include <SDL.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Pictures.h"
#include "SaverFolder.h"
#include "WindowsSaver.h"
#include "XscreensaverList.h"
#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"
#include "startup/Startup.h"

namespace fs = std::filesystem;
using namespace tavrel;
using namespace tavrel::make;

namespace {

constexpr int kBadArgument = 2;
constexpr int kFailed = 1;
constexpr const char* kInstalledName = "tavrel";

struct Arguments {
  std::string name;
  fs::path out;
  bool user = false;
  bool xscreensaver = false;
  bool remove = false;
  bool windows = false;
  bool installer = false;
  fs::path windowsProgram;
  std::vector<fs::path> music;
  std::optional<int> interval;
  std::optional<int> monitors;  // the value of MultiMonitor
  bool captions = false;
  std::optional<PictureSize> screen;
  int minSide = kDefaultMinSide;
  std::vector<fs::path> pictures;
};

class BadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void PrintUsage(std::ostream& out) {
  out << "usage: tavrel-make --name NAME --out DIR [OPTIONS] PICTURE_OR_FOLDER...\n"
         "       tavrel-make --user [OPTIONS] PICTURE_OR_FOLDER...\n"
         "       tavrel-make --xscreensaver [--remove] [--name NAME --out DIR]\n"
         "       tavrel-make --windows [--installer] --name NAME --out DIR [OPTIONS] PICTURE_OR_FOLDER...\n"
         "\n"
         "Makes the saver NAME in DIR: the program, NAME.002 listing every picture found (folders\n"
         "are searched to the bottom), the music and libmpegdll.so. Run it with DIR/NAME /s.\n"
         "  --name NAME       the saver's name: its program file and the title of its settings\n"
         "                    (no dot, slash, backslash or colon: the settings file is NAME.002)\n"
         "  --out DIR         the folder to make it in: a new or empty folder, or one tavrel-make\n"
         "                    made before (it updates that one)\n"
         "  --user            instead of a saver of its own: the pictures of the installed tavrel\n"
         "                    for this user ($XDG_CONFIG_HOME/tavrel/tavrel.002)\n"
         "  --xscreensaver    also put the saver in xscreensaver's list (~/.xscreensaver); alone,\n"
         "                    the installed tavrel; with --remove, take it out again\n"
         "  --windows         make a Windows saver instead: NAME.scr, NAME.002, the pictures and music\n"
         "                    copied in, and mpegdll.dll with music\n"
         "  --installer       with --windows: also NAME-setup.exe (made with makensis), which\n"
         "                    installs it for all users (/ALLUSERS) or one (/CURRENTUSER), makes it\n"
         "                    the current saver when asked (/SETCURRENT) and runs silently with /S\n"
         "  --windows-program PATH  the Windows build's tavrel.scr (default: beside this tool, or\n"
         "                    the build tree's build-windows/bin/tavrel.scr)\n"
         "  --music FILE      background music (MP3, WAV, OGG, FLAC); may be given again\n"
         "  --interval S      seconds between pictures, 1 to 1000 (default 3)\n"
         "  --captions        write each picture's file name at the bottom of the screen\n"
         "  --monitors WHAT   what the monitors beside the main one show: own (each its own\n"
         "                    pictures, the default), same (the main monitor's picture) or main\n"
         "                    (nothing: pictures on the main monitor only, the others black)\n"
         "  --screen WxH      judge the pictures for a screen of this size (default: the largest\n"
         "                    monitor, or 1920x1080 without a display)\n"
         "  --min-side N      skip pictures whose longer side is under N pixels, as thumbnails\n"
         "                    are (default "
      << kDefaultMinSide
      << "; 0 keeps every picture)\n"
         "Hidden files and folders (names starting with \".\") are skipped.\n";
}

int ReadNumber(const std::string& text, const std::string& what) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw BadArgument(what);
  return value;
}

// A saver's name must come back as its settings file's name: the saver reads
// FileBaseName(NAME) + ".002", so a name with a dot ("My.Saver" reads "My.002") or a separator
// would make a saver that reads another file.
void CheckName(const std::string& name) {
  const bool plain = name != "." && name != ".." && name.find_first_of("/\\:\r\n") == std::string::npos;
  if (!plain) throw BadArgument("--name must be a plain file name, not '" + name + "'");
  if (FileBaseName(name) != name) {
    throw BadArgument("--name '" + name + "' would read the settings file '" + FileBaseName(name) + ".002', not '" +
                      name + ".002'; choose a name without a dot");
  }
}

Arguments ReadArguments(int argc, char** argv) {
  Arguments a;
  const auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw BadArgument(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--name") {
      a.name = value(i);
    } else if (word == "--out") {
      a.out = value(i);
    } else if (word == "--user") {
      a.user = true;
    } else if (word == "--xscreensaver") {
      a.xscreensaver = true;
    } else if (word == "--remove") {
      a.remove = true;
    } else if (word == "--windows") {
      a.windows = true;
    } else if (word == "--installer") {
      a.windows = true;
      a.installer = true;
    } else if (word == "--windows-program") {
      a.windowsProgram = value(i);
    } else if (word == "--music") {
      a.music.emplace_back(value(i));
    } else if (word == "--interval") {
      const std::string text = value(i);
      const std::string why = "--interval takes whole seconds from 1 to 1000, not '" + text + "'";
      const int seconds = ReadNumber(text, why);
      if (seconds < 1 || seconds > 1000) throw BadArgument(why);
      a.interval = seconds;
    } else if (word == "--captions") {
      a.captions = true;
    } else if (word == "--monitors") {
      const std::string text = value(i);
      // In the order of the key's values: MultiMonitor=0, 1, 2.
      static constexpr const char* kChoices[] = {"own", "same", "main"};
      const auto found = std::find(std::begin(kChoices), std::end(kChoices), text);
      if (found == std::end(kChoices)) throw BadArgument("--monitors takes own, same or main, not '" + text + "'");
      a.monitors = static_cast<int>(found - std::begin(kChoices));
    } else if (word == "--screen") {
      const std::string text = value(i);
      const std::string why = "--screen takes a size such as 1920x1080, not '" + text + "'";
      const std::size_t x = text.find('x');
      if (x == std::string::npos) throw BadArgument(why);
      const int w = ReadNumber(text.substr(0, x), why), h = ReadNumber(text.substr(x + 1), why);
      if (w < 1 || h < 1 || w > 65535 || h > 65535) throw BadArgument(why);
      a.screen = PictureSize{w, h};
    } else if (word == "--min-side") {
      const std::string text = value(i);
      const std::string why = "--min-side takes a number of pixels from 0 to 65535, not '" + text + "'";
      a.minSide = ReadNumber(text, why);
      if (a.minSide < 0 || a.minSide > 65535) throw BadArgument(why);
    } else if (word.size() > 1 && word[0] == '-') {
      throw BadArgument("unknown option " + word);
    } else {
      a.pictures.emplace_back(word);
    }
  }
  const bool listOnly = a.xscreensaver && a.pictures.empty() && !a.user;
  if (a.remove && !a.xscreensaver) throw BadArgument("--remove goes with --xscreensaver");
  if (a.remove && !a.pictures.empty()) throw BadArgument("--remove takes no picture");
  if (a.windows && (a.user || a.xscreensaver))
    throw BadArgument("--windows makes a saver for Windows: no --user or --xscreensaver");
  if (!a.windowsProgram.empty() && !a.windows) throw BadArgument("--windows-program goes with --windows");
  if (a.user && (!a.name.empty() || !a.out.empty()))
    throw BadArgument("--user makes no saver of its own: no --name or --out");
  if (listOnly) {
    if (a.name.empty() != a.out.empty()) throw BadArgument("--name and --out name a saver together");
    if (!a.name.empty()) CheckName(a.name);
    return a;
  }
  if (!a.user) {
    if (a.name.empty()) throw BadArgument("--name NAME is missing");
    CheckName(a.name);
    const std::string problem = a.windows ? WindowsNameProblem(a.name) : std::string();
    if (!problem.empty()) throw BadArgument("--name '" + a.name + "' cannot name a Windows saver: " + problem);
    if (a.out.empty()) throw BadArgument("--out DIR is missing");
  }
  if (a.pictures.empty()) throw BadArgument("no picture or folder given");
  for (const fs::path& p : a.pictures) {
    std::error_code error;
    if (!fs::exists(p, error)) throw BadArgument("no such picture or folder: " + p.string());
  }
  for (const fs::path& m : a.music) {
    std::error_code error;
    if (!fs::is_regular_file(m, error)) throw BadArgument("no such music file: " + m.string());
  }
  return a;
}

// The program and the decoder library are looked for beside this tool, then in ../lib.
std::optional<fs::path> Beside(const std::string& name) {
  const fs::path tool = fs::path(ProgramPath()).parent_path();
  for (const fs::path& candidate : {tool / name, tool / ".." / "lib" / name}) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

// The largest monitor, as the show fills every one; 1920x1080 when no display answers.
PictureSize LargestScreen() {
  PictureSize largest{0, 0};
#ifdef TAVREL_MAKE_ASKS_SDL
  // Only a real display counts: without one SDL would pick a virtual driver and its made-up size.
  const auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
  };
  const bool display = named("DISPLAY") || named("WAYLAND_DISPLAY");
  if (display && SDL_Init(SDL_INIT_VIDEO) == 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    for (int d = 0; real && d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(d, &mode) == 0 &&
          std::int64_t(mode.w) * mode.h > std::int64_t(largest.Width) * largest.Height) {
        largest = {mode.w, mode.h};
      }
    }
    SDL_Quit();
  }
#endif
  if (largest.Width > 0) return largest;
  std::cout << "no display answers: the pictures are judged for a 1920x1080 screen (--screen WxH chooses)\n";
  return {1920, 1080};
}

std::string ShellQuoted(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
                           std::string::npos) {
    return text;
  }
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command xscreensaver runs for a saver: the installed tavrel by its name when PATH finds
// this very program under it, any other by its full path.
std::string SaverCommand(const fs::path& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::error_code error;
  const fs::path real = fs::canonical(program, error);
  for (std::size_t at = 0; !error && at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const fs::path candidate = fs::path(folders.substr(at, end - at)) / program.filename();
    std::error_code e;
    if (end > at && fs::canonical(candidate, e) == real && !e) {
      return ShellQuoted(program.filename().string()) + " --root";
    }
    if (end > at && fs::exists(candidate, e)) break;  // PATH finds another program under this name
    at = end + 1;
  }
  return ShellQuoted(program.string()) + " --root";
}

int ChangeXscreensaverList(const std::string& label, const fs::path& program, bool remove) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    std::cerr << "tavrel-make: HOME names no folder, so there is no ~/.xscreensaver to change\n";
    return kFailed;
  }
  const fs::path file = fs::path(home) / ".xscreensaver";
  const std::string command = SaverCommand(program);
  try {
    const std::string text = ReadUserFile(file);
    ListChange change;
    if (remove) {
      change = RemoveProgram(text, command);
    } else {
      std::string defaults;
      for (const char* appDefaults :
           {"/etc/X11/app-defaults/XScreenSaver", "/usr/share/X11/app-defaults/XScreenSaver"}) {
        defaults = ProgramsOfAppDefaults(ReadSystemFile(appDefaults));
        if (!defaults.empty()) break;
      }
      change = AddProgram(text, label, command, defaults);
    }
    if (change.changed) ReplaceUserFile(file, change.text);
    std::cout << change.said << (change.changed ? " (" + file.string() + ")" : "") << "\n";
    return 0;
  } catch (const Refusal& refusal) {
    std::cerr << "tavrel-make: " << refusal.what()
              << "; add this line to the programs list of ~/.xscreensaver by hand:\n"
              << "  " << ProgramsEntry(label, command) << " \\n\\\n";
    return kFailed;
  }
}

std::string LineEnding(const std::string& text) {
  return text.empty() || text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

// The settings text: what `before` holds outside its content sections (the user's options,
// captions and anything else), the options given here, and the new picture and music lists.
std::string SettingsText(const std::string& before, const Arguments& args, const std::string& title,
                         const std::vector<std::string>& pictures, const std::vector<std::string>& music) {
  const std::string eol = LineEnding(before);
  std::string kept;
  bool dropping = false;
  for (std::size_t at = 0; at < before.size();) {
    std::size_t end = before.find('\n', at);
    end = end == std::string::npos ? before.size() : end + 1;
    const std::string line = before.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '[') {
      const std::string name = FoldCase(line.substr(first + 1, line.find(']') - first - 1));
      dropping = name == "pictures" || name == "music";
    }
    if (!dropping) kept += line;
    at = end;
  }
  if (!kept.empty() && kept.back() != '\n') kept += eol;

  ProfileFile file = ProfileFile::FromText("", kept);
  const bool fresh = !file.KeyExists("Set", "ScrName");
  if (fresh) file.WriteString("Set", "ScrName", title);
  if (args.interval) file.WriteInteger("Set", "ImageInterval", *args.interval);
  if (args.monitors) file.WriteInteger("Set", "MultiMonitor", *args.monitors);
  file.WriteBool("Set", "PlayMusic", !music.empty());
  if (args.captions || fresh) {
    file.WriteInteger("Caption", "Position", args.captions ? 3 : 0);
    file.WriteBool("Caption", "ForceHide", !args.captions);
  }
  std::string text = file.Text();
  text += "[Pictures]" + eol;
  for (const std::string& picture : pictures) text += EntryKey(picture) + "=1" + eol;
  if (!music.empty()) {
    text += "[Music]" + eol;
    for (const std::string& file : music) text += EntryKey(file) + "=1" + eol;
  }
  return text;
}

// Loads the saver at `program` as it loads itself and compares its lists with those written.
bool ReadsBackAsWritten(const fs::path& program, const std::vector<std::string>& pictures,
                        const std::vector<std::string>& music) {
  LoadSaverDataFor(program.string());
  const TSaverSetting& loaded = Settings();
  const std::string& file = Folders().SettingsFileName;
  bool same = true;
  const auto compare = [&](const char* what, const TextList& got, const std::vector<std::string>& wrote) {
    if (got == wrote) return;
    same = false;
    std::cerr << "tavrel-make: the saver reads " << got.size() << " " << what << " from " << file << " where "
              << wrote.size() << " were written";
    for (std::size_t i = 0; i < std::max(got.size(), wrote.size()); ++i) {
      if (i < got.size() && i < wrote.size() && got[i] == wrote[i]) continue;
      std::cerr << "; the first that differs: " << (i < wrote.size() ? wrote[i] : "(none)") << " read as "
                << (i < got.size() ? got[i] : "(none)");
      break;
    }
    std::cerr << "\n";
  };
  compare("pictures", loaded.PictureList, pictures);
  compare("music files", loaded.MusicList, music);
  return same;
}

// Music files keep their names; two of one name both come along, the second as "name (2).mp3".
std::vector<std::pair<fs::path, std::string>> MusicNames(const std::vector<fs::path>& music) {
  std::vector<std::pair<fs::path, std::string>> named;
  std::map<std::string, int> taken;
  for (const fs::path& file : music) {
    const std::string stem = file.stem().string(), ext = file.extension().string();
    std::string name = file.filename().string();
    for (int n = 2; taken.count(FoldCase(name)) != 0; ++n) name = stem + " (" + std::to_string(n) + ")" + ext;
    taken[FoldCase(name)] = 1;
    named.emplace_back(fs::absolute(file).lexically_normal(), name);
  }
  return named;
}

// Every picture found, judged as the saver's settings `before` fit it, with a line for each:
// the pictures that will show, in order; none (said so) when no picture will.
std::vector<std::string> ShownPictures(const Arguments& args, const std::string& before) {
  Judging judging;
  judging.screen = args.screen ? *args.screen : LargestScreen();
  judging.minSide = args.minSide;
  judging.fitMode =
      static_cast<std::uint8_t>(ProfileFile::FromText("", before).ReadInteger("Set", "ImageSize", 0) & 0xFF);
  const std::vector<Row> rows = FindPictures(args.pictures, judging);
  std::vector<std::string> pictures;
  for (const Row& row : rows) {
    std::cout << (row.shows ? "shows    " : "skipped  ") << row.file.string() << "  " << row.what << "\n";
    if (row.shows) pictures.push_back(row.file.string());
  }
  std::cout << pictures.size() << " of " << rows.size() << " files will show on a " << judging.screen.Width << "x"
            << judging.screen.Height << " screen\n";
  if (pictures.empty()) std::cerr << "tavrel-make: no picture the saver can show was found; nothing was made\n";
  return pictures;
}

// The Windows build's tavrel.scr: the one named, else beside this tool (or in ../lib), else in
// the build tree this tool was built in (build/bin/ beside build-windows/bin/).
std::optional<fs::path> WindowsProgram(const Arguments& args) {
  if (!args.windowsProgram.empty()) {
    std::error_code error;
    if (fs::is_regular_file(args.windowsProgram, error)) return fs::absolute(args.windowsProgram);
    return std::nullopt;
  }
  if (auto beside = Beside("tavrel.scr")) return beside;
  const fs::path built = fs::path(ProgramPath()).parent_path() / ".." / ".." / "build-windows" / "bin" / "tavrel.scr";
  std::error_code error;
  if (fs::is_regular_file(built, error)) return built.lexically_normal();
  return std::nullopt;
}

// A Windows saver in args.out (WindowsSaver.h), and with --installer its setup program.
int MakeWindowsSaver(const Arguments& args) {
  const std::optional<fs::path> program = WindowsProgram(args);
  if (!program) {
    std::cerr << "tavrel-make: no Windows saver program "
              << (args.windowsProgram.empty() ? std::string("(tavrel.scr) beside this tool or in build-windows/bin")
                                              : args.windowsProgram.string())
              << "; scripts/build-windows makes it, --windows-program names it\n";
    return kFailed;
  }
  const fs::path library = program->parent_path() / "mpegdll.dll";
  const std::string scr = args.name + ".scr", settingsName = args.name + ".002", setup = args.name + "-setup.exe";
  std::set<std::string> taken;
  for (const std::string& own : {scr, settingsName, setup, std::string("mpegdll.dll"), std::string("uninstall.exe"),
                                 std::string(SaverFolder::kMarker)}) {
    taken.insert(WindowsFoldedName(own));
  }
  std::optional<SaverFolder> out;
  std::string before;
  const auto openOut = [&] {
    out.emplace(args.out);
    for (const std::string& name : {scr, settingsName, setup, std::string("mpegdll.dll")}) out->CheckWritable(name);
  };
  try {
    std::error_code error;
    if (fs::symlink_status(args.out, error).type() != fs::file_type::not_found) {
      openOut();
      before = out->ReadOwn(settingsName);
    }
  } catch (const Refusal& refusal) {
    std::cerr << "tavrel-make: " << refusal.what() << "\n";
    return kFailed;
  }
  const std::vector<std::string> shown = ShownPictures(args, before);
  if (shown.empty()) return kFailed;
  const std::vector<CopiedFile> pictures = WindowsNames(std::vector<fs::path>(shown.begin(), shown.end()), taken);
  const std::vector<CopiedFile> music = WindowsNames(args.music, taken);
  std::error_code error;
  const bool withLibrary = !music.empty() && fs::is_regular_file(library, error);
  if (!music.empty() && !withLibrary) {
    std::cerr << "tavrel-make: mpegdll.dll is not beside " << program->string() << ": MP3 music will stay silent\n";
  }
  InstallerFacts facts;
  facts.name = args.name;
  facts.library = withLibrary;
  std::vector<std::string> pictureEntries, musicEntries;
  try {
    if (!out) openOut();
    for (const auto* files : {&pictures, &music}) {
      for (const CopiedFile& file : *files) out->CheckWritable(file.name);
    }
    facts.folder = out->Path();
    out->CopyIn(scr, *program, 0755);
    if (withLibrary) out->CopyIn("mpegdll.dll", library, 0644);
    for (const auto& [files, entries] : {std::pair(&pictures, &pictureEntries), std::pair(&music, &musicEntries)}) {
      for (const CopiedFile& file : *files) {
        out->CopyIn(file.name, file.from, 0644);
        entries->push_back(SampleEntry(file.name));
        facts.sampleFiles.push_back(file.name);
      }
    }
    out->Write(settingsName, SettingsText(before, args, args.name, pictureEntries, musicEntries), 0644);
    for (const std::string& name : facts.sampleFiles) facts.bytes += fs::file_size(out->Path() / name);
    for (const std::string& name : {scr, settingsName}) facts.bytes += fs::file_size(out->Path() / name);
    if (args.installer) MakeInstaller(facts, *out);
    out->Finish();
  } catch (const std::exception& error) {  // a Refusal too: said the same way
    std::cerr << "tavrel-make: " << error.what() << "\n";
    return kFailed;
  }
  std::cout << "made the Windows saver " << (out->Path() / scr).string();
  if (args.installer) std::cout << " and its setup program " << (out->Path() / setup).string();
  std::cout << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(std::cout);
      return 0;
    }
  }
  Arguments args;
  try {
    args = ReadArguments(argc, argv);
  } catch (const BadArgument& error) {
    std::cerr << "tavrel-make: " << error.what() << " (tavrel-make --help tells more)\n";
    return kBadArgument;
  }

  if (args.windows) return MakeWindowsSaver(args);

  const std::optional<fs::path> program = Beside(kInstalledName);
  if (!program) {
    std::cerr << "tavrel-make: the program tavrel is not beside this tool\n";
    return kFailed;
  }
  const bool ownSaver = !args.user && !args.name.empty();
  const fs::path saverPath = ownSaver ? fs::absolute(args.out).lexically_normal() / args.name : *program;
  const std::string label = ownSaver ? args.name : "Tavrel";
  if (args.pictures.empty()) return ChangeXscreensaverList(label, saverPath, args.remove);

  // A folder that exists is judged before the pictures are read, so a refusal comes at once, not
  // after minutes of reading; every name is checked before the first file is written, so a
  // refusal leaves nothing half made. A missing folder is made only once a picture will show.
  const auto music = MusicNames(args.music);
  std::optional<SaverFolder> out;
  const auto openOut = [&] {
    out.emplace(args.out);
    for (const std::string& name : {args.name, args.name + ".002", std::string("libmpegdll.so")}) {
      out->CheckWritable(name);
    }
    for (const auto& [from, name] : music) out->CheckWritable(name);
  };
  // The settings file made before keeps its options, and the pictures are judged as they fit
  // there (ImageSize). The installed saver reads this user's own file, named after the program.
  const std::string settingsName = args.name + ".002";
  const std::string own = ownSaver ? std::string() : UserSettingsFileFor(kInstalledName);
  std::string before;
  try {
    std::error_code error;
    if (ownSaver && fs::symlink_status(args.out, error).type() != fs::file_type::not_found) {
      openOut();
      before = out->ReadOwn(settingsName);
    }
    if (!ownSaver) {
      if (own.empty()) throw Refusal("this user has no configuration folder (HOME is not set)");
      before = ReadUserFile(own);
    }
  } catch (const Refusal& refusal) {
    std::cerr << "tavrel-make: " << refusal.what() << "\n";
    return kFailed;
  }

  const std::vector<std::string> pictures = ShownPictures(args, before);
  if (pictures.empty()) return kFailed;

  std::vector<std::string> musicPaths;
  try {
    if (ownSaver) {
      if (!out) openOut();
      for (const auto& [from, name] : music) musicPaths.push_back((out->Path() / name).string());

      out->CopyIn(args.name, *program, 0755);
      if (const auto library = Beside("libmpegdll.so")) {
        out->CopyIn("libmpegdll.so", *library, 0644);
      } else {
        std::cerr << "tavrel-make: libmpegdll.so is not beside this tool: MP3 music will stay silent\n";
      }
      for (const auto& [from, name] : music) out->CopyIn(name, from, 0644);
      out->Write(settingsName, SettingsText(before, args, args.name, pictures, musicPaths), 0644);
      out->Finish();
    } else {
      for (const auto& [from, name] : music) musicPaths.push_back(from.string());
      ReplaceUserFile(own, SettingsText(before, args, "Tavrel", pictures, musicPaths));
      std::cout << "wrote " << own << ": the installed tavrel shows these pictures for you\n";
    }
  } catch (const std::exception& error) {  // a Refusal too: said the same way
    std::cerr << "tavrel-make: " << error.what() << "\n";
    return kFailed;
  }

  if (!ReadsBackAsWritten(saverPath, pictures, musicPaths)) return kFailed;
  if (ownSaver) std::cout << "made " << saverPath.string() << "; run it with: \"" << saverPath.string() << "\" /s\n";
  if (args.xscreensaver) return ChangeXscreensaverList(label, saverPath, false);
  return 0;
}
