// Where tavrel-render writes: checking the targets before any work starts (so a bad --out
// leaves nothing behind), catching every frame a headless window paints, and passing frames on
// once per key (a progress or a show time), the last paint of a key winning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "platform/graphics/Bitmap.h"
#include "writers/GifWriter.h"
#include "backends/headless/HeadlessWindow.h"

namespace tavrel::render {

// True when `out` asks for a folder: it ends in "/" or names an existing folder.
bool NamesFolder(const std::string& out);
// Throws UsageError unless a file can be made at `path`: its folder exists and it is not a folder.
void CheckFileTarget(const std::string& option, const std::string& path);
// Throws UsageError unless the file name ends in `extension` (any case), e.g. ".gif".
void CheckExtension(const std::string& option, const std::string& path, const std::string& extension,
                    const std::string& alternative = "");
// Throws UsageError unless `path` is a folder or can become one (nothing else by that name), and
// holds no frames yet: a file named like one (`digits` digits and ".png") would mix two runs.
void CheckFolderTarget(const std::string& option, const std::string& path, std::size_t digits);
// Makes the folder (and its parents); throws UsageError naming it on failure.
void MakeFolder(const std::string& option, const std::string& path);
// `folder` + "/" + `name`, without doubling the slash.
std::string InFolder(const std::string& folder, const std::string& name);

// After every paint of `window`, calls `painted` (the surface then shows what reached the screen).
void AfterEachPaint(HeadlessWindow& window, std::function<void()> painted);

// Keeps the latest frame of the current key; hands it on when a frame of another key arrives,
// and the last one at Close().
class LastFramePerKey {
 public:
  using Sink = std::function<void(std::uint64_t key, const Bitmap& frame, bool last)>;
  explicit LastFramePerKey(Sink sink) : sink_(std::move(sink)) {}
  void Offer(std::uint64_t key, const Bitmap& frame);
  void Close();
  std::size_t Count() const { return count_; }

 private:
  Sink sink_;
  std::optional<std::uint64_t> key_;
  Bitmap frame_;
  std::size_t count_ = 0;
};

// An animated GIF of frames that each start at a time in milliseconds. GIF counts in hundredths
// of a second and viewers show nothing faster than two of them, so a frame that would be shown
// for less is replaced by the next one (which takes its start time).
class TimedGif {
 public:
  TimedGif(const std::string& fileName, Size size) : writer_(fileName, size.Width, size.Height) {}
  void Add(std::uint64_t startMs, const Bitmap& frame);
  // The last frame lasts until `endMs` (at least two hundredths).
  void Finish(std::uint64_t endMs);

 private:
  AnimatedGifWriter writer_;
  std::optional<std::uint64_t> heldStart_;  // in hundredths
  Bitmap held_;
};

}  // namespace tavrel::render
