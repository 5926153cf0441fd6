/*
 * Checks the output paths named on the command line and feeds rendered frames to writers. The path
 * checks throw UsageError for any missing folder, wrong kind of path, wrong extension or folder
 * that already holds frames. LastFramePerKey and TimedGif each hold back the latest frame until
 * they know it is final, so Close or Finish must be called to emit the last one.
 */
#include "Outputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tavrel::render {
namespace fs = std::filesystem;

namespace {

// Rounds to the nearest hundredth, e.g. 14 ms gives 1 and 15 ms gives 2.
std::uint64_t hundredths(std::uint64_t ms) { return (ms + 5) / 10; }
constexpr std::uint64_t kShortestDelay = 2;  // hundredths

}  // namespace

bool NamesFolder(const std::string& out) {
  std::error_code ignored;
  // A trailing slash counts as a folder even if it does not exist; a path that cannot be checked
  // counts as not a folder.
  return (!out.empty() && out.back() == '/') || fs::is_directory(out, ignored);
}

void CheckFileTarget(const std::string& option, const std::string& path) {
  std::error_code ignored;
  const fs::path target(path);
  // A bare file name is checked against the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ignored)) {
    throw UsageError("the folder of " + option + " does not exist: " + folder.string());
  }
  if (fs::is_directory(target, ignored)) throw UsageError(option + " names a folder, not a file: " + path);
}

void CheckExtension(const std::string& option, const std::string& path, const std::string& extension,
                    const std::string& alternative) {
  std::string name = fs::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // The name is lowercased but the extension is not, and a name equal to the extension alone, such
  // as ".gif", is rejected.
  if (name.size() > extension.size() && name.ends_with(extension)) return;
  throw UsageError(option + " must name a " + extension + " file" + alternative + ", not \"" + path + "\"");
}

void CheckFolderTarget(const std::string& option, const std::string& path, std::size_t digits) {
  std::error_code ignored;
  if (!fs::exists(path, ignored)) return;
  if (!fs::is_directory(path, ignored)) throw UsageError(option + " names a file, not a folder: " + path);
  for (const auto& entry : fs::directory_iterator(path, ignored)) {
    const std::string name = entry.path().filename().string();
    // With digits 4, "0007.png" counts as a frame but "7.png" does not.
    const bool isFrame = name.size() == digits + 4 && name.ends_with(".png") &&
                         std::all_of(name.begin(), name.begin() + std::ptrdiff_t(digits),
                                     [](unsigned char c) { return std::isdigit(c); });
    if (isFrame) {
      throw UsageError(option + " already holds frames (" + InFolder(path, name) + "); choose an empty folder");
    }
  }
}

void MakeFolder(const std::string& option, const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  // This also fails when the path exists but is not a folder.
  if (error || !fs::is_directory(path)) {
    throw UsageError("cannot make the folder of " + option + " " + path + ": " + error.message());
  }
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void AfterEachPaint(HeadlessWindow& window, std::function<void()> painted) {
  // The earlier handler still runs before the new callback.
  window.OnPaint = [inner = window.OnPaint, painted = std::move(painted)] {
    if (inner) inner();
    painted();
  };
}

void LastFramePerKey::Offer(std::uint64_t key, const Bitmap& frame) {
  // Only a change of key emits the held frame, marked as not last; the first offer just stores it.
  if (key_ && *key_ != key) {
    sink_(*key_, frame_, false);
    ++count_;
  }
  key_ = key;
  frame_ = frame.clone();
}

void LastFramePerKey::Close() {
  // Closing with nothing held emits nothing, and a later Offer starts a new run.
  if (!key_) return;
  sink_(*key_, frame_, true);
  ++count_;
  key_.reset();
}

void TimedGif::Add(std::uint64_t startMs, const Bitmap& frame) {
  const std::uint64_t start = hundredths(startMs);
  // With a frame held at 100, a frame at 101 replaces it and keeps start 100, while a frame at 103
  // writes the held one with delay 3.
  if (heldStart_ && start >= *heldStart_ + kShortestDelay) {
    writer_.AddFrame(held_, std::uint32_t(start - *heldStart_));
    heldStart_ = start;
  } else if (!heldStart_) {
    heldStart_ = start;
  }
  held_ = frame.clone();
}

void TimedGif::Finish(std::uint64_t endMs) {
  if (heldStart_) {
    const std::uint64_t end = hundredths(endMs);
    // The last frame gets at least kShortestDelay, even if the end comes before its start.
    writer_.AddFrame(held_, std::uint32_t(end > *heldStart_ + kShortestDelay ? end - *heldStart_ : kShortestDelay));
  }
  writer_.Finish();
}

}  // namespace tavrel::render
