#include "support/PictureTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tavrel::test {

std::string PictureFixture(const std::string& name) { return std::string(TAVREL_FIXTURES) + "/pictures/" + name; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("test fixture missing: " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path);
}

TempFolder::TempFolder() {
  // A new folder of a random name, made or not at all: a name taken meanwhile is tried again.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto path = std::filesystem::temp_directory_path() / ("tavrel-picture-" + std::to_string(random()));
    if (std::filesystem::create_directory(path)) {
      root_ = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(root_, ignored);
}

Colour PatternColour(int x, int y) {
  static constexpr std::array<Colour, 8> colours{
      MakeColour(0, 0, 0),     MakeColour(255, 0, 0),   MakeColour(0, 255, 0),   MakeColour(0, 0, 255),
      MakeColour(255, 255, 0), MakeColour(0, 255, 255), MakeColour(255, 0, 255), MakeColour(255, 255, 255)};
  return colours[std::size_t((x + 2 * y) % 8)];
}

Colour OneBitPatternColour(int x, int y) { return (x + y) % 2 ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0); }

Bitmap CoordinatePicture(std::int32_t width, std::int32_t height) {
  Bitmap b(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      b.setPixel(x, y,
                 MakeColour(std::uint8_t(x % 256), std::uint8_t(y % 256), std::uint8_t((x / 256) * 16 + y / 256)));
    }
  }
  return b;
}

Bitmap GradientPicture(std::int32_t width, std::int32_t height) {
  Bitmap b(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      b.setPixel(x, y,
                 MakeColour(std::uint8_t(x * 255 / std::max(1, width - 1)),
                            std::uint8_t(y * 255 / std::max(1, height - 1)), std::uint8_t(128)));
    }
  }
  return b;
}

int ColourDistance(Colour a, Colour b) {
  return std::max({std::abs(int(RedOf(a)) - int(RedOf(b))), std::abs(int(GreenOf(a)) - int(GreenOf(b))),
                   std::abs(int(BlueOf(a)) - int(BlueOf(b)))});
}

}  // namespace tavrel::test
