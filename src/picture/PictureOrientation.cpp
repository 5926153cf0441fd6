/*
 * Reads a picture's Exif orientation (1 to 8) from raw Exif or TIFF data, or from a JPEG's Exif
 * APP1 segment, and applies it. OrientBitmap copies a stored bitmap into its upright form, and
 * StoredRectOf maps an upright rectangle back to stored pixels. Both rest on storedOf, which gives
 * the stored pixel shown at each upright position. Exif data that is malformed, cut short or
 * unexpected yields Upright rather than an error.
 */
#include "picture/PictureOrientation.h"

#include <algorithm>
#include <cstring>

#include "picture/HeaderSizes.h"

namespace tavrel {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// Reads the TIFF data's numbers in its own byte order; every read is checked by the caller.
struct TiffReader {
  std::span<const std::uint8_t> data;
  bool bigEndian;
  std::uint16_t u16(std::size_t at) const {
    // Two bytes are combined in the data's order: 0x01 0x12 read big-endian gives 0x0112.
    return bigEndian ? std::uint16_t(data[at] << 8 | data[at + 1]) : std::uint16_t(data[at + 1] << 8 | data[at]);
  }
  std::uint32_t u32(std::size_t at) const {
    // A 32-bit value is built from two 16-bit halves, so the byte order is applied only in u16.
    return bigEndian ? std::uint32_t(u16(at)) << 16 | u16(at + 2) : std::uint32_t(u16(at + 2)) << 16 | u16(at);
  }
};

struct Coordinates {
  std::int32_t x, y;
};

// The stored pixel that shows at upright (x, y); W and H are the stored sides.
Coordinates storedOf(Orientation o, std::int32_t x, std::int32_t y, std::int32_t W, std::int32_t H) {
  // Example with orientation 6 and stored sides W=4, H=3: the upright picture is 3 x 4, and its
  // (0,0) shows stored (0,2).
  switch (o) {
    case 2:
      return {W - 1 - x, y};
    case 3:
      return {W - 1 - x, H - 1 - y};
    case 4:
      return {x, H - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, H - 1 - x};
    case 7:
      return {W - 1 - y, H - 1 - x};
    case 8:
      return {W - 1 - y, x};
    // Covers orientation 1 and any value outside 2 to 8.
    default:
      return {x, y};
  }
}

// A half-open rectangle through a pixel mapping: its first and last pixels bound the image.
template <class Map>
Rect mapRect(Rect r, Map map) {
  if (r.isEmpty()) return {};
  // The mappings are affine, so opposite corners map to opposite corners. Orientation 3 with W=4,
  // H=3 maps (0,0,2,1) through (3,2) and (2,2) to (2,2,4,3).
  const Coordinates a = map(r.Left, r.Top), b = map(r.Right - 1, r.Bottom - 1);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

}  // namespace

Orientation ExifOrientation(std::span<const std::uint8_t> exif) {
  static constexpr std::uint8_t kExifMark[6] = {'E', 'x', 'i', 'f', 0, 0};
  // The "Exif" prefix is optional, so a segment body and bare TIFF data are both accepted.
  if (exif.size() >= 6 && std::memcmp(exif.data(), kExifMark, 6) == 0) exif = exif.subspan(6);
  // Eight bytes hold the byte-order mark, the number 42 and the first directory's offset.
  if (exif.size() < 8) return Upright;
  TiffReader tiff{exif, false};
  if (exif[0] == 'M' && exif[1] == 'M') {
    tiff.bigEndian = true;
  } else if (!(exif[0] == 'I' && exif[1] == 'I')) {
    return Upright;
  }
  if (tiff.u16(2) != 42) return Upright;
  // Held in 64 bits so that directory + 2 cannot wrap around.
  const std::uint64_t directory = tiff.u32(4);
  if (directory + 2 > exif.size()) return Upright;
  const std::uint16_t entries = tiff.u16(directory);
  // One check covers all 12-byte entries, so every read in the loop stays inside the data.
  if (directory + 2 + 12 * std::uint64_t(entries) > exif.size()) return Upright;  // a directory cut short
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = directory + 2 + 12 * i;
    if (tiff.u16(entry) != kOrientationTag) continue;
    // Only a SHORT with a count of 1 is read; any other form of the tag counts as Upright.
    if (tiff.u16(entry + 2) != kShortType || tiff.u32(entry + 4) != 1) return Upright;
    const std::uint16_t value = tiff.u16(entry + 8);  // a single short sits at the start of the value field
    return value >= 1 && value <= 8 ? Orientation(value) : Upright;
  }
  return Upright;
}

Orientation JpegFileOrientation(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kExifMark[6] = {'E', 'x', 'i', 'f', 0, 0};
  Orientation orientation = Upright;
  VisitJpegSegments(file, [&](const JpegSegment& segment) {
    // Only an APP1 segment whose body starts with the Exif mark is read; with none, the
    // orientation stays Upright.
    if (segment.Marker != 0xE1 || segment.Body.size() < 6 || std::memcmp(segment.Body.data(), kExifMark, 6) != 0) {
      return false;
    }
    orientation = ExifOrientation(segment.Body);
    return true;
  });
  return orientation;
}

// These four orientations transpose the picture.
bool SwapsSides(Orientation orientation) { return orientation >= 5 && orientation <= 8; }

Bitmap OrientBitmap(const Bitmap& stored, Orientation orientation) {
  // An upright picture, an unknown value or an empty bitmap comes back as an unturned copy.
  if (orientation < 2 || orientation > 8 || stored.isEmpty()) return stored.clone();
  const std::int32_t W = stored.width(), H = stored.height();
  const bool swap = SwapsSides(orientation);
  Bitmap upright(swap ? H : W, swap ? W : H);
  const auto stride = static_cast<std::ptrdiff_t>(stored.stride());
  for (std::int32_t y = 0; y < upright.height(); ++y) {
    // Along an upright row the stored pixel moves by one fixed step.
    const Coordinates first = storedOf(orientation, 0, y, W, H);
    const Coordinates second = storedOf(orientation, 1, y, W, H);
    // With orientation 6, pixels (0,y) and (1,y) map to stored (y,H-1) and (y,H-2), so the step is
    // -stride, walking up a stored column.
    const std::ptrdiff_t step = (second.x - first.x) * 3 + (second.y - first.y) * stride;
    const std::uint8_t* in = stored.row(first.y) + 3 * std::ptrdiff_t(first.x);
    std::uint8_t* out = upright.row(y);
    for (std::int32_t x = 0; x < upright.width(); ++x, out += 3) {
      out[0] = in[0], out[1] = in[1], out[2] = in[2];
      // The pointer stops on the row's last pixel, so it is never moved beyond the stored rows.
      if (x + 1 < upright.width()) in += step;
    }
  }
  return upright;
}

Rect StoredRectOf(Rect upright, std::int32_t W, std::int32_t H, Orientation orientation) {
  // Decoders use this to turn an upright region into the part of the stored picture they read.
  return mapRect(upright, [&](std::int32_t x, std::int32_t y) { return storedOf(orientation, x, y, W, H); });
}

}  // namespace tavrel
