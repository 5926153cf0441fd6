// A fresh folder in the system's temporary folder for one test, removed with everything in it afterwards, and small
// helpers to put files into it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tavrel::test {

class TestFolder {
 public:
  TestFolder() {
    // A new folder of a random name, made or not at all: a name taken meanwhile is tried again.
    std::random_device random;
    for (;;) {
      const auto path = std::filesystem::temp_directory_path() / ("tavrel-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(path)) {
        path_ = path.string();
        break;
      }
    }
    path_ += '/';
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder, ending in "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  std::string MakeFolder(const std::string& name) const {
    std::filesystem::create_directories(path_ + name);
    return path_ + name;
  }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment variable that names the user's configuration folder, where the saver keeps the
// user's own settings file (and, on POSIX systems, its registry stand-in).
#ifdef _WIN32
inline constexpr const char* kUserConfigVariable = "APPDATA";
#else
inline constexpr const char* kUserConfigVariable = "XDG_CONFIG_HOME";
#endif

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    Set(name, value.c_str());
  }
  ~ScopedEnv() { Set(name_, had_ ? old_.c_str() : nullptr); }

 private:
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");  // an empty value removes the variable there
#else
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
#endif
  }

  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace tavrel::test
