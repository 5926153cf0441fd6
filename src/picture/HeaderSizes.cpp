#include "picture/HeaderSizes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tavrel {

bool VisitJpegSegments(std::span<const std::uint8_t> file, const std::function<bool(const JpegSegment&)>& visit) {
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return false;  // not a marker where one must be
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // a fill byte before a marker
      ++at;
      continue;
    }
    // Markers without a length: start of image and restarts. The first scan or the end of the
    // image ends the walk: what the walk looks for precedes them.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;
    const std::size_t length = std::size_t(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) return false;
    if (visit({marker, file.subspan(at + 4, length - 2)})) return true;
    at += 2 + length;
  }
  return false;
}

std::optional<JpegFrameHeader> ReadJpegFrameHeader(std::span<const std::uint8_t> file) {
  std::optional<JpegFrameHeader> frame;
  VisitJpegSegments(file, [&](const JpegSegment& segment) {
    // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    const std::uint8_t m = segment.Marker;
    if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) return false;
    // Precision, height, width, the number of components, then three bytes for each.
    const auto& b = segment.Body;
    if (b.size() < 6 || b.size() < 6 + 3 * std::size_t(b[5])) return true;  // cut short: nothing to give
    JpegFrameHeader header;
    header.Size = {std::int32_t(b[3]) << 8 | b[4], std::int32_t(b[1]) << 8 | b[2]};
    header.Progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
    for (std::size_t c = 0; c < b[5]; ++c) {
      const std::uint8_t factors = b[6 + 3 * c + 1];
      header.Components.push_back({std::max(factors >> 4, 1), std::max(factors & 15, 1)});
    }
    frame = std::move(header);
    return true;
  });
  return frame;
}

std::optional<PictureSize> JpegFrameSize(std::span<const std::uint8_t> file) {
  const std::optional<JpegFrameHeader> frame = ReadJpegFrameHeader(file);
  if (!frame) return std::nullopt;
  return frame->Size;
}

std::int64_t JpegCoefficientBytes(PictureSize stored, std::span<const JpegFrameHeader::Sampling> components) {
  std::int64_t maxH = 1, maxV = 1;
  for (const auto& c : components) {
    maxH = std::max<std::int64_t>(maxH, c.Horizontal);
    maxV = std::max<std::int64_t>(maxV, c.Vertical);
  }
  std::int64_t bytes = 0;
  for (const auto& c : components) {
    const std::int64_t wide = (std::int64_t(stored.Width) * c.Horizontal + 8 * maxH - 1) / (8 * maxH) + c.Horizontal;
    const std::int64_t high = (std::int64_t(stored.Height) * c.Vertical + 8 * maxV - 1) / (8 * maxV) + c.Vertical;
    bytes += wide * high * 64 * 2;
  }
  return bytes;
}

std::int64_t JpegCoefficientBytes(const JpegFrameHeader& frame) {
  return frame.Progressive ? JpegCoefficientBytes(frame.Size, frame.Components) : 0;
}

int JpegScanCount(std::span<const std::uint8_t> file) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return 0;
  int scans = 0;
  std::size_t at = 2;
  while (at + 2 <= file.size()) {
    if (file[at] != 0xFF) {
      ++at;  // entropy-coded data between markers
      continue;
    }
    const std::uint8_t marker = file[at + 1];
    // A stuffed zero, a fill byte or a restart belongs to the data; the end of the image ends all.
    if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD8)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (marker == 0xD9) break;
    if (at + 4 > file.size()) break;
    const std::size_t length = std::size_t(file[at + 2]) << 8 | file[at + 3];
    if (length < 2) break;
    if (marker == 0xDA) ++scans;
    at += 2 + length;
  }
  return scans;
}

std::optional<PictureSize> PngHeaderSize(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (file.size() < 24 || std::memcmp(file.data(), kStart, sizeof kStart) != 0) return std::nullopt;
  const auto number = [&](std::size_t at) {
    const std::uint32_t value = std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 |
                                std::uint32_t(file[at + 2]) << 8 | file[at + 3];
    return std::int32_t(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
  };
  return PictureSize{number(16), number(20)};
}

std::optional<PictureSize> GifScreenSize(std::span<const std::uint8_t> file) {
  if (file.size() < 10 || std::memcmp(file.data(), "GIF8", 4) != 0) return std::nullopt;
  return PictureSize{std::int32_t(file[6]) | std::int32_t(file[7]) << 8, std::int32_t(file[8]) | std::int32_t(file[9])
                                                                                                     << 8};
}

}  // namespace tavrel
