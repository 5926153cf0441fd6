// The picture's size as the file's own header states it, read without any decoder, for readers
// that must be told "no" before they see a file: the system's picture reader (on Windows, Wine's
// JPEG and PNG readers decode the whole picture as soon as a file is opened, so a header of a few
// hundred bytes claiming a gigapixel picture would be allocated before we could refuse it).
//
// Each function reads only the bytes it needs, checks every offset against the file, and gives
// nothing when the file breaks off before the size or is not of its format.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {

// One segment of a JPEG file: its marker (the byte after 0xFF) and the bytes after its length.
struct JpegSegment {
  std::uint8_t Marker = 0;
  std::span<const std::uint8_t> Body;
};
// Calls `visit` for each segment with a length before the first scan, in file order, until it
// returns true; returns whether one did. A file that is no JPEG, or whose segments run past its
// end, ends the walk.
bool VisitJpegSegments(std::span<const std::uint8_t> file, const std::function<bool(const JpegSegment&)>& visit);

// What a JPEG's frame header (SOF0 to SOF15) says.
struct JpegFrameHeader {
  PictureSize Size;  // as stored, before any Exif turn
  bool Progressive = false;
  struct Sampling {
    int Horizontal = 1, Vertical = 1;
  };
  std::vector<Sampling> Components;
};
std::optional<JpegFrameHeader> ReadJpegFrameHeader(std::span<const std::uint8_t> file);
std::optional<PictureSize> JpegFrameSize(std::span<const std::uint8_t> file);

// The bytes a decoder keeps for the coefficients of a whole picture of `stored` size, as it does
// for a file of several scans (a progressive one, or a baseline one that codes its components in
// separate scans): 64 two-byte values for each 8x8 block of every component, at the component's
// own (subsampled) size plus one block row and column, at full size whatever size is shown.
std::int64_t JpegCoefficientBytes(PictureSize stored, std::span<const JpegFrameHeader::Sampling> components);
// The same for the picture a frame header describes when it is progressive; 0 for a sequential
// picture, which is decoded row by row.
std::int64_t JpegCoefficientBytes(const JpegFrameHeader& frame);

// The number of scans in the whole file, counted through their entropy-coded data up to the end
// of the image or of the file.
int JpegScanCount(std::span<const std::uint8_t> file);
// The IHDR chunk's width and height; a value beyond 2^31 - 1 comes back as INT32_MAX.
std::optional<PictureSize> PngHeaderSize(std::span<const std::uint8_t> file);
// The logical screen's width and height.
std::optional<PictureSize> GifScreenSize(std::span<const std::uint8_t> file);

}  // namespace tavrel
