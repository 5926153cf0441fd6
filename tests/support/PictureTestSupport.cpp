/*
 * Fixture paths, file reading and writing, a private temporary folder, the pattern colours and
 * made-up pictures for the picture tests, and (outside Windows) a small PNG writer built on zlib.
 * FileBytes and WriteFileBytes throw std::runtime_error on failure instead of returning quietly. A
 * TempFolder owns its folder from construction to destruction. EncodeSolidPng writes the
 * signature, then IHDR, the caller's chunks, one IDAT and IEND, each with its length and checksum.
 */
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
  // A missing fixture throws instead of being read as an empty file.
  if (!in) throw std::runtime_error("test fixture missing: " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failure to open and a failure to write both throw.
  if (!out) throw std::runtime_error("cannot write test file " + path);
}

TempFolder::TempFolder() {
  // A new folder of a random name, made or not at all: a name taken meanwhile is tried again.
  std::random_device random;
  // create_directory gives false when the path already exists, so a taken name is retried with a
  // new random number. After 100 collisions the constructor throws.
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
  // Owner permissions are restored first so that remove_all can enter folders a test made
  // unreadable or unwritable. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(root_, ignored);
}

Colour PatternColour(int x, int y) {
  static constexpr std::array<Colour, 8> colours{
      MakeColour(0, 0, 0),     MakeColour(255, 0, 0),   MakeColour(0, 255, 0),   MakeColour(0, 0, 255),
      MakeColour(255, 255, 0), MakeColour(0, 255, 255), MakeColour(255, 0, 255), MakeColour(255, 255, 255)};
  // Example: (3, 2) gives 3 + 4 = 7, which is white.
  return colours[std::size_t((x + 2 * y) % 8)];
}

Colour OneBitPatternColour(int x, int y) { return (x + y) % 2 ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0); }

Bitmap CoordinatePicture(std::int32_t width, std::int32_t height) {
  Bitmap b(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Example: (300, 5) gives red 44, green 5 and blue 1 * 16 + 0 = 16. Every pixel gets a
      // different colour while x and y stay below 4096.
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
      // max(1, size - 1) avoids dividing by zero for a size of 1. Otherwise the first column or
      // row gets 0 and the last gets 255.
      b.setPixel(x, y,
                 MakeColour(std::uint8_t(x * 255 / std::max(1, width - 1)),
                            std::uint8_t(y * 255 / std::max(1, height - 1)), std::uint8_t(128)));
    }
  }
  return b;
}

int ColourDistance(Colour a, Colour b) {
  // Example: (10, 20, 30) against (12, 25, 29) gives 5.
  return std::max({std::abs(int(RedOf(a)) - int(RedOf(b))), std::abs(int(GreenOf(a)) - int(GreenOf(b))),
                   std::abs(int(BlueOf(a)) - int(BlueOf(b)))});
}

}  // namespace tavrel::test

#ifndef _WIN32
#include <zlib.h>

namespace tavrel::test {

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the worst-case size, compress2 sets `size` to the real length at level 9,
  // and the vector is shrunk to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> EncodeSolidPng(std::int32_t width, std::int32_t height, Colour colour,
                                         const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto put32 = [](std::vector<std::uint8_t>& v, std::uint32_t n) {
    // Numbers are written most significant byte first, as PNG requires.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(n >> s));
  };
  const auto chunk = [&](const std::string& type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and data but not the length; `start` marks the position just
    // after the length.
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
  };
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // Colour type 2 is truecolour, with three samples per pixel.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, not interlaced
  chunk("IHDR", header);
  for (const PngChunk& c : chunks) chunk(c.Type, c.Data);
  std::vector<std::uint8_t> rows;
  rows.reserve((std::size_t(width) * 3 + 1) * height);
  for (std::int32_t y = 0; y < height; ++y) {
    // Every scanline begins with filter byte 0 (no filter). The reserve above counts that extra
    // byte in each row.
    rows.push_back(0);
    for (std::int32_t x = 0; x < width; ++x) rows.insert(rows.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour)});
  }
  chunk("IDAT", Deflate(rows));
  // IEND carries no data, so only its length of 0, its type and its checksum are written.
  chunk("IEND", {});
  return out;
}

}  // namespace tavrel::test
#endif
