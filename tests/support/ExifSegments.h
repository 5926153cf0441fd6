// Exif data made on the spot: the TIFF block with one orientation entry, and a JPEG with that block
// in an APP1 segment, so a test can turn a picture any of the eight ways.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tavrel::test {

enum class ByteOrder { Intel, Motorola };

// "Exif\0\0" and TIFF data whose first directory holds an unrelated entry and then the orientation.
inline std::vector<std::uint8_t> ExifBlock(std::uint16_t orientation, ByteOrder order) {
  const bool big = order == ByteOrder::Motorola;
  std::vector<std::uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
  const auto u16 = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(big ? v >> 8 : v & 0xFF));
    out.push_back(std::uint8_t(big ? v & 0xFF : v >> 8));
  };
  const auto u32 = [&](std::uint32_t v) {
    big ? (u16(std::uint16_t(v >> 16)), u16(std::uint16_t(v))) : (u16(std::uint16_t(v)), u16(std::uint16_t(v >> 16)));
  };
  out.push_back(big ? 'M' : 'I');
  out.push_back(big ? 'M' : 'I');
  u16(42);
  u32(8);  // the first directory follows the header
  u16(2);
  u16(0x010F), u16(2), u32(4), u32(0x00414243);  // camera maker "CBA", held in the value field
  u16(0x0112), u16(3), u32(1), u16(orientation), u16(0);
  u32(0);  // no next directory
  return out;
}

// `jpeg` with an APP1 segment holding ExifBlock right after its start marker.
inline std::vector<std::uint8_t> WithExifOrientation(const std::vector<std::uint8_t>& jpeg, std::uint16_t orientation,
                                                     ByteOrder order = ByteOrder::Intel) {
  const std::vector<std::uint8_t> block = ExifBlock(orientation, order);
  const std::size_t length = block.size() + 2;
  // Built in one buffer of its final size: GCC 12 sees a copy out of bounds (falsely) when a
  // two-byte vector grows by insert.
  std::vector<std::uint8_t> out(jpeg.size() + 4 + block.size());
  auto at = std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
  const std::uint8_t marker[] = {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)};
  at = std::copy(std::begin(marker), std::end(marker), at);
  at = std::copy(block.begin(), block.end(), at);
  std::copy(jpeg.begin() + 2, jpeg.end(), at);
  return out;
}

}  // namespace tavrel::test
