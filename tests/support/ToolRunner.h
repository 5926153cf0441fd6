// Running the built tavrel-render from TAVREL_BIN_DIR in a folder of its own, and reading back
// what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "picture/PictureDecoders.h"

namespace tavrel::render_test {

namespace fs = std::filesystem;

// The exit code is -1 when the shell did not end normally, for example when a signal killed it;
// out and err hold the whole standard output and error.
struct ToolResult {
  int exitCode = -1;
  std::string out, err;
};

// Wraps `s` in single quotes for the shell and turns each single quote inside into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A temporary folder per test; the tool runs with it as its working folder.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name holds the process id and the test's name, so test programs running side by side and
    // cases of one program get folders of their own; a folder left by an earlier run of the same
    // name is removed first.
    folder_ = fs::temp_directory_path() / ("tavrel-render-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  ToolResult Run(const std::vector<std::string>& arguments) const {
    std::string command =
        "cd " + Quoted(folder_.string()) + " && " + Quoted(std::string(TAVREL_BIN_DIR) + "/tavrel-render");
    for (const std::string& a : arguments) command += " " + Quoted(a);
    // The two output files sit beside the folder, not in it, so Listing never sees them among what
    // the tool wrote.
    const fs::path out = folder_.parent_path() / (folder_.filename().string() + ".stdout");
    const fs::path err = folder_.parent_path() / (folder_.filename().string() + ".stderr");
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    const int status = std::system(command.c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(out);
    result.err = ReadText(err);
    // Removed once read, so the next Run starts without them.
    fs::remove(out);
    fs::remove(err);
    return result;
  }

  // Every path under the folder, relative to it.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    // Folders and files alike are listed, each as a path like "sub/picture.png".
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      names.insert(fs::relative(entry.path(), folder_).string());
    }
    return names;
  }

  static Bitmap ReadPng(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadPictureFile(path);
    return DecodePngPicture(bytes, 0);
  }

  fs::path folder_;
};

// Every pixel of `b` is `c`.
inline bool AllPixels(const Bitmap& b, Colour c) {
  // A bitmap of no pixels passes for any colour.
  for (std::int32_t y = 0; y < b.height(); ++y) {
    for (std::int32_t x = 0; x < b.width(); ++x) {
      if (b.pixel(x, y) != c) return false;
    }
  }
  return true;
}

}  // namespace tavrel::render_test
