// Short test clips made at test time with sox and lame, in a fresh temporary folder per test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-music-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A sine tone of `seconds` as an MP3 (lame's default settings, so it carries the gapless header
// and decodes to exactly seconds * rate sample frames). Returns the path.
inline std::string MakeMp3(const TempFolder& folder, const std::string& name, double seconds, int rate = 44100,
                           int channels = 2) {
  std::string wav = folder.File(name + ".wav");
  std::string mp3 = folder.File(name);
  std::string command = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" + wav +
                        "' synth " + std::to_string(seconds) + " sine 440 && lame --quiet '" + wav + "' '" + mp3 + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + mp3);
  return mp3;
}

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavrel::test
