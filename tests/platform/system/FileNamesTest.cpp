#include "platform/system/FileNames.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// The extension is the last component's, from its last dot; "\", "/" and ":" end a component on
// every system, since listed paths are written the Windows way.
TEST(FileNames, UpperCaseExtensionIsTheLastComponentsFromItsLastDot) {
  struct Row {
    const char* name;
    const char* extension;
  };
  const Row rows[] = {{"a.mp3", ".MP3"},           {"B.Mp3", ".MP3"},       {"a/b/photo.jpg", ".JPG"},
                      {"photo.Jpeg", ".JPEG"},     {"x.WebP", ".WEBP"},     {"/m/track.tar.mid", ".MID"},
                      {"archive.tar.BMP", ".BMP"}, {"D:photo.Png", ".PNG"}, {"noext", ""},
                      {"dir.x/noext", ""},         {"folder.jpg/name", ""}, {"C:\\m.d\\song", ""},
                      {"C:\\Pics.jpg\\photo", ""}, {"D:.x", ".X"},          {"", ""}};
  for (const Row& row : rows) EXPECT_EQ(UpperCaseExtension(row.name), row.extension) << row.name;
}

}  // namespace
}  // namespace tavrel
