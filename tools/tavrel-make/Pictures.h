// Finding the pictures a saver will show, and judging each as the saver's stage will.
//
// A folder is searched to the bottom in name order. Hidden folders and files (a name starting
// with ".") are skipped and listed once each; so is everything that is no picture format the saver
// reads, a name the settings file cannot carry as a key, and a picture whose longer side is
// shorter than the thumbnail size (phones keep 320x240 or smaller copies of every photo). Every
// picture is read with the saver's own readers as the show reads it on a stage of the screen's
// size (a JPEG reduced to its fitted size as it is decoded), so the stage's memory budget, the
// size limits and the decoding faults are the saver's; the files are judged on every core of the
// machine at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel::make {

// One row of the table: a file or folder that will show, or one that will not and why.
struct Row {
  std::filesystem::path file;
  bool shows = false;
  std::string what;  // the size for a picture that shows, the reason for one that does not
};

// The longer side below which a picture counts as a thumbnail, unless --min-side says otherwise.
inline constexpr int kDefaultMinSide = 400;

struct Judging {
  PictureSize screen;  // the stage the saver will show on
  int minSide = kDefaultMinSide;
  std::uint8_t fitMode = 0;  // the saver's ImageSize: 0 shrink to fit, 1 crop, 2 scale to fit
  unsigned threads = 0;      // 0: one per core
};

// The rows for the given files and folders, in the order given, each folder's files in name order.
std::vector<Row> FindPictures(const std::vector<std::filesystem::path>& given, const Judging& judging);

// Why a path cannot be listed in a settings file as a key that reads back as that path; empty
// when it can.
std::string WhyNotAKey(const std::string& path);
// The settings-file key for a path: "**" stands for each "=".
std::string EntryKey(const std::string& path);

}  // namespace tavrel::make
