// Helpers for the picture tests: fixture paths, a private temporary folder, JPEG files made on
// the spot, and the colours of the pattern fixtures (see fixtures/pictures/make_fixtures.py).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace tavrel::test {

std::string PictureFixture(const std::string& name);
std::vector<std::uint8_t> FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The 6 x 4 pattern: COLOURS[(x + 2y) % 8], or black and white by (x + y) % 2 for 1 bit.
Colour PatternColour(int x, int y);
Colour OneBitPatternColour(int x, int y);

// A JPEG of `picture`, 4:2:0 unless `fullChroma`, at the given quality.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality = 92, bool fullChroma = false);

// A picture whose every pixel says where it is: red = x % 256, green = y % 256, blue = (x / 256) * 16 + y / 256.
Bitmap CoordinatePicture(std::int32_t width, std::int32_t height);
// Smooth content (JPEG keeps it well): gentle gradients in each channel.
Bitmap GradientPicture(std::int32_t width, std::int32_t height);

// The largest difference of any channel between two colours.
int ColourDistance(Colour a, Colour b);

}  // namespace tavrel::test

namespace tavrel::test {

// A PNG of width x height pixels of one colour (8-bit RGB), with `chunks` (type and data, checksums
// added here) between its header and its picture data.
struct PngChunk {
  std::string Type;
  std::vector<std::uint8_t> Data;
};
std::vector<std::uint8_t> EncodeSolidPng(std::int32_t width, std::int32_t height, Colour colour,
                                         const std::vector<PngChunk>& chunks = {});
// zlib's compression of `bytes`, as PNG chunks hold it.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes);

}  // namespace tavrel::test
