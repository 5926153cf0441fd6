#include "Mp3Frames.h"

#include <cstring>

namespace tavrel::mpegdll {

namespace {

// Bit rates in kbit/s by bit rate index 1..14: MPEG-1 layers I, II, III, then MPEG-2 and 2.5
// layer I, and layers II and III.
constexpr int kBitrates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Sample rates by sample rate index 0..2, for MPEG-1, MPEG-2 and MPEG-2.5.
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

int BitrateRow(int version, int layer) {
  if (version == 1) return layer - 1;
  return layer == 1 ? 3 : 4;
}

// Bytes of layer III side information after the header (and checksum).
std::size_t SideInfoBytes(const Mp3FrameHeader& header) {
  if (header.version == 1) return header.channels == 1 ? 17 : 32;
  return header.channels == 1 ? 9 : 17;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Where "Xing" or "Info" stands in a frame, if the frame is long enough to hold the tag's
// fixed part.
std::size_t InfoTagOffset(const Mp3FrameHeader& header) { return 4 + (header.crc ? 2 : 0) + SideInfoBytes(header); }

bool SameStream(const Mp3FrameHeader& a, const Mp3FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// A frame of the stream `like` at `at`: its header is one, and the frame is followed by the end
// of the data or by another such frame.
std::optional<Mp3FrameHeader> FrameAt(const unsigned char* data, std::size_t size, std::size_t at,
                                      const Mp3FrameHeader* like) {
  if (size - at < 4) return std::nullopt;
  std::optional<Mp3FrameHeader> header = ReadFrameHeader(data + at);
  if (!header || (like && !SameStream(*header, *like)) || header->frameBytes > size - at) return std::nullopt;
  const std::size_t next = at + header->frameBytes;
  if (next == size || size - next < 4) return header;
  std::optional<Mp3FrameHeader> following = ReadFrameHeader(data + next);
  if (!following || !SameStream(*following, *header)) return std::nullopt;
  return header;
}

}  // namespace

std::optional<Mp3FrameHeader> ReadFrameHeader(const unsigned char* bytes) {
  const std::uint32_t word = BigEndian32(bytes);
  if ((word & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;  // frame sync: eleven set bits
  const unsigned versionBits = (word >> 19) & 3, layerBits = (word >> 17) & 3;
  const unsigned bitrateIndex = (word >> 12) & 15, rateIndex = (word >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return std::nullopt;
  Mp3FrameHeader header;
  header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  header.layer = 4 - static_cast<int>(layerBits);
  header.crc = ((word >> 16) & 1) == 0;
  header.bitrateKbps = kBitrates[BitrateRow(header.version, header.layer)][bitrateIndex - 1];
  header.sampleRate = kSampleRates[header.version == 1 ? 0 : header.version == 2 ? 1 : 2][rateIndex];
  header.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
  const std::size_t padding = (word >> 9) & 1;
  const std::size_t bitsPerSecond = static_cast<std::size_t>(header.bitrateKbps) * 1000;
  if (header.layer == 1) {
    header.samplesPerFrame = 384;
    header.frameBytes = (12 * bitsPerSecond / header.sampleRate + padding) * 4;  // four-byte slots
  } else {
    header.samplesPerFrame = header.layer == 3 && header.version != 1 ? 576 : 1152;
    header.frameBytes = header.samplesPerFrame / 8 * bitsPerSecond / header.sampleRate + padding;
  }
  return header;
}

std::size_t Id3v2TagBytes(const unsigned char* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0 || data[3] == 0xFF || data[4] == 0xFF) return 0;
  // The body's size is "synchsafe": four bytes of seven bits each.
  std::size_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (data[i] & 0x80) return 0;
    body = body << 7 | data[i];
  }
  const bool footer = (data[5] & 0x10) != 0;
  const std::size_t total = 10 + body + (footer ? 10 : 0);
  return total <= size ? total : 0;
}

bool IsInfoFrame(const unsigned char* frame, const Mp3FrameHeader& header) {
  const std::size_t at = InfoTagOffset(header);
  if (header.layer != 3 || header.frameBytes < at + 8) return false;
  return std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0;
}

std::optional<EncoderTrim> ReadEncoderTrim(const unsigned char* frame, const Mp3FrameHeader& header) {
  if (!IsInfoFrame(frame, header)) return std::nullopt;
  std::size_t at = InfoTagOffset(header) + 4;
  const std::uint32_t flags = BigEndian32(frame + at);
  at += 4;
  // Optional fields, each present when its flag is: frame count, byte count, table of
  // contents, quality.
  if (flags & 1) at += 4;
  if (flags & 2) at += 4;
  if (flags & 4) at += 100;
  if (flags & 8) at += 4;
  // The LAME tag: a nine-character encoder name, then twelve bytes of other fields, then the
  // delay and the padding as two twelve-bit numbers.
  if (header.frameBytes < at + 24) return std::nullopt;
  const unsigned char* tag = frame + at;
  if (std::memcmp(tag, "LAME", 4) != 0 && std::memcmp(tag, "Lavf", 4) != 0 && std::memcmp(tag, "Lavc", 4) != 0)
    return std::nullopt;
  const unsigned char* trim = tag + 21;
  return EncoderTrim{trim[0] << 4 | trim[1] >> 4, (trim[1] & 0x0F) << 8 | trim[2]};
}

std::optional<Mp3Stream> IndexMp3(const unsigned char* data, std::size_t size) {
  std::size_t at = 0;
  while (std::size_t tag = Id3v2TagBytes(data + at, size - at)) at += tag;

  // The first frame: the first place whose frame is followed by another of its kind.
  std::optional<Mp3FrameHeader> first;
  for (; at + 4 <= size; ++at) {
    if ((first = FrameAt(data, size, at, nullptr))) break;
  }
  if (!first) return std::nullopt;

  Mp3Stream stream;
  std::optional<EncoderTrim> trim;
  if (IsInfoFrame(data + at, *first)) {
    trim = ReadEncoderTrim(data + at, *first);
    at += first->frameBytes;
  }
  bool haveFirst = false;
  while (at + 4 <= size) {
    std::optional<Mp3FrameHeader> header = ReadFrameHeader(data + at);
    if (!header || !SameStream(*header, *first) || header->frameBytes > size - at) {
      // Damage or junk between frames: on to the next place a frame of this stream starts.
      header.reset();
      for (++at; at + 4 <= size; ++at) {
        if ((header = FrameAt(data, size, at, &*first))) break;
      }
      if (!header) break;
    }
    if (!haveFirst) {
      stream.first = *header;
      haveFirst = true;
    }
    stream.offsets.push_back(at);
    stream.sizes.push_back(header->frameBytes);
    at += header->frameBytes;
  }
  if (!haveFirst) return std::nullopt;

  const std::int64_t decoded = static_cast<std::int64_t>(stream.offsets.size()) * stream.first.samplesPerFrame;
  stream.lengthSamples = decoded;
  if (trim && trim->delay + trim->padding < decoded) {
    stream.skipSamples = trim->delay + DecoderDelaySamples;
    stream.lengthSamples = decoded - trim->delay - trim->padding;
  }
  return stream;
}

}  // namespace tavrel::mpegdll
