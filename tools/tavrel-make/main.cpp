// tavrel-make: assembles a saver from pictures and music in one command.
//
//   tavrel-make --name NAME --out DIR [--music FILE]... [--interval S] [--captions]
//               PICTURE_OR_FOLDER...
//
// DIR receives the program copied as NAME, its settings file NAME.002 listing every picture that
// will show (folders are searched to the bottom; every format the saver reads), the music files
// and the MPEG decoder library libmpegdll.so. Each picture is read with the saver's own decoders
// before it is listed, so the table printed at the end says exactly what will show and, for what
// will not, why. A bad argument ends the tool with a one-line message and exit code 2; a saver
// that could not be written, or that would show no picture at all, with exit code 1.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/PictureDecoders.h"
#include "settings/PathHelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBadArgument = 2;
constexpr int kFailed = 1;

struct Arguments {
  std::string name;
  fs::path out;
  std::vector<fs::path> music;
  std::optional<int> interval;
  bool captions = false;
  std::vector<fs::path> pictures;
};

class BadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void PrintUsage(std::ostream& out) {
  out << "usage: tavrel-make --name NAME --out DIR [--music FILE]... [--interval S] [--captions]\n"
         "                   PICTURE_OR_FOLDER...\n"
         "\n"
         "Makes the saver NAME in DIR: the program, NAME.002 listing every picture found (folders\n"
         "are searched to the bottom), the music and libmpegdll.so. Run it with DIR/NAME /s.\n"
         "  --name NAME     the saver's name: its program file and the title of its settings\n"
         "  --out DIR       the folder to make it in (made when missing)\n"
         "  --music FILE    background music (MP3, WAV, OGG, FLAC); may be given again\n"
         "  --interval S    seconds between pictures, 1 to 1000 (default 3)\n"
         "  --captions      write each picture's file name at the bottom of the screen\n";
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
    } else if (word == "--music") {
      a.music.emplace_back(value(i));
    } else if (word == "--interval") {
      const std::string text = value(i);
      int seconds = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > 1000) {
        throw BadArgument("--interval takes whole seconds from 1 to 1000, not '" + text + "'");
      }
      a.interval = seconds;
    } else if (word == "--captions") {
      a.captions = true;
    } else if (word.size() > 1 && word[0] == '-') {
      throw BadArgument("unknown option " + word);
    } else {
      a.pictures.emplace_back(word);
    }
  }
  if (a.name.empty()) throw BadArgument("--name NAME is missing");
  if (a.name == "." || a.name == ".." || a.name.find('/') != std::string::npos ||
      a.name.find('\n') != std::string::npos) {
    throw BadArgument("--name must be a plain file name, not '" + a.name + "'");
  }
  if (a.out.empty()) throw BadArgument("--out DIR is missing");
  if (a.pictures.empty()) throw BadArgument("no picture or folder given");
  for (const fs::path& p : a.pictures) {
    if (!fs::exists(p)) throw BadArgument("no such picture or folder: " + p.string());
  }
  for (const fs::path& m : a.music) {
    if (!fs::is_regular_file(m)) throw BadArgument("no such music file: " + m.string());
  }
  return a;
}

// One row of the table: a file that will show, or one that will not and why.
struct Row {
  fs::path file;
  bool shows = false;
  std::string what;  // the size for a picture that shows, the reason for one that does not
};

// Reads the picture as the saver would. A JPEG is decoded at an eighth of its size, which reads
// the whole stream without the cost of a full decode.
Row ReadPicture(const fs::path& file) {
  Row row{fs::absolute(file).lexically_normal(), false, {}};
  const std::string name = row.file.string();
  if (name.find('\n') != std::string::npos || name.find('\r') != std::string::npos) {
    row.what = "its name holds a line break, which a settings file cannot list";
    return row;
  }
  const auto format = tavrel::PictureFormatOf(tavrel::UpperCaseExtension(name));
  if (!format) {
    row.what = "not a picture format the saver reads";
    return row;
  }
  try {
    const std::vector<std::uint8_t> bytes = tavrel::ReadPictureFile(name);
    tavrel::PictureSize size;
    switch (*format) {
      case tavrel::PictureFormat::Jpeg:
        tavrel::DecodeJpegPicture(bytes, [&size](tavrel::PictureSize full) {
          size = full;
          return tavrel::JpegRequest{{std::max(1, full.Width / 8), std::max(1, full.Height / 8)}, {}};
        });
        break;
      case tavrel::PictureFormat::Gif: {
        const tavrel::Bitmap b = tavrel::DecodeGifPicture(bytes, 0);
        size = {b.width(), b.height()};
        break;
      }
      case tavrel::PictureFormat::Bmp: {
        const tavrel::Bitmap b = tavrel::DecodeBmpPicture(bytes);
        size = {b.width(), b.height()};
        break;
      }
      case tavrel::PictureFormat::Png: {
        const tavrel::Bitmap b = tavrel::DecodePngPicture(bytes, 0);
        size = {b.width(), b.height()};
        break;
      }
      case tavrel::PictureFormat::Webp: {
        const tavrel::Bitmap b = tavrel::DecodeWebpPicture(bytes, 0);
        size = {b.width(), b.height()};
        break;
      }
      case tavrel::PictureFormat::Heif: {
        const tavrel::Bitmap b = tavrel::DecodeHeifPicture(bytes, 0);
        size = {b.width(), b.height()};
        break;
      }
    }
    row.shows = true;
    row.what = std::to_string(size.Width) + "x" + std::to_string(size.Height);
  } catch (const std::exception& error) {
    row.what = error.what();
  }
  return row;
}

// The files under `folder`, every level, in name order.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A settings-file key for a path: "=" cannot stand in a key, and "**" stands for it.
std::string EntryKey(const std::string& path) {
  std::string key;
  for (char c : path) key += c == '=' ? std::string("**") : std::string(1, c);
  return key;
}

// The program and the decoder library are looked for beside this tool, then in ../lib.
std::optional<fs::path> Beside(const std::string& name) {
  const fs::path tool = fs::path(tavrel::ProgramPath()).parent_path();
  for (const fs::path& candidate : {tool / name, tool / ".." / "lib" / name}) {
    if (fs::is_regular_file(candidate)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

void Copy(const fs::path& from, const fs::path& to) { fs::copy_file(from, to, fs::copy_options::overwrite_existing); }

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

  std::vector<Row> rows;
  for (const fs::path& given : args.pictures) {
    if (fs::is_directory(given)) {
      for (const fs::path& file : FilesUnder(given)) rows.push_back(ReadPicture(file));
    } else {
      rows.push_back(ReadPicture(given));
    }
  }

  std::size_t shown = 0;
  for (const Row& row : rows) {
    std::cout << (row.shows ? "shows    " : "skipped  ") << row.file.string() << "  " << row.what << "\n";
    shown += row.shows ? 1 : 0;
  }
  std::cout << shown << " of " << rows.size() << " files will show\n";
  if (shown == 0) {
    std::cerr << "tavrel-make: no picture the saver can show was found; nothing was made\n";
    return kFailed;
  }

  const std::optional<fs::path> program = Beside("tavrel");
  if (!program) {
    std::cerr << "tavrel-make: the program tavrel is not beside this tool\n";
    return kFailed;
  }
  try {
    fs::create_directories(args.out);
    const fs::path out = fs::absolute(args.out).lexically_normal();
    const fs::path saver = out / args.name;
    Copy(*program, saver);
    fs::permissions(saver, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    if (const auto library = Beside("libmpegdll.so")) {
      Copy(*library, out / "libmpegdll.so");
    } else {
      std::cerr << "tavrel-make: libmpegdll.so is not beside this tool: MP3 music will stay silent\n";
    }
    std::vector<fs::path> music;
    for (const fs::path& file : args.music) {
      music.push_back(out / file.filename());
      if (fs::absolute(file).lexically_normal() != music.back()) Copy(file, music.back());
    }

    // Line ends as the builder writes them, CRLF.
    std::ofstream settings(out / (args.name + ".002"), std::ios::binary | std::ios::trunc);
    const auto line = [&settings](const std::string& text) { settings << text << "\r\n"; };
    line("[Set]");
    line("ScrName=" + args.name);
    if (args.interval) line("ImageInterval=" + std::to_string(*args.interval));
    line(std::string("PlayMusic=") + (music.empty() ? "0" : "1"));
    line("[Caption]");
    line(std::string("Position=") + (args.captions ? "3" : "0"));
    line(std::string("ForceHide=") + (args.captions ? "0" : "1"));
    line("[Pictures]");
    for (const Row& row : rows) {
      if (row.shows) line(EntryKey(row.file.string()) + "=1");
    }
    if (!music.empty()) {
      line("[Music]");
      for (const fs::path& file : music) line(EntryKey(file.string()) + "=1");
    }
    settings.close();
    if (!settings) throw std::runtime_error("cannot write " + (out / (args.name + ".002")).string());
    std::cout << "made " << saver.string() << "; run it with: \"" << saver.string() << "\" /s\n";
  } catch (const std::exception& error) {
    std::cerr << "tavrel-make: " << error.what() << "\n";
    return kFailed;
  }
  return 0;
}
