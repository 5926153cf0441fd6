// The frames of an MPEG audio stream, found in its bytes: the four-byte frame header read through
// the standard's tables, ID3v2 tags before the first frame skipped, the Xing/Info frame an encoder
// puts first told apart from the audio, and the encoder's delay and padding from its LAME tag, so
// that a decoder that decodes every frame can cut the stream back to the samples that were
// encoded. Plain C++, no decoder: a system whose codec takes whole frames (the Windows audio
// compression manager) needs the frame boundaries, the length and the trim from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrel::mpegdll {

struct Mp3FrameHeader {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer = 0;    // 1..3
  int bitrateKbps = 0;
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  bool crc = false;  // a 16-bit checksum follows the header
  int samplesPerFrame = 0;
  std::size_t frameBytes = 0;  // the whole frame, header included
};

// The header of the frame that starts at `bytes` (four bytes are read); none when the bytes are
// no frame header, or one of a free-format stream (bit rate index 0), which has no length.
std::optional<Mp3FrameHeader> ReadFrameHeader(const unsigned char* bytes);

// The length of the ID3v2 tag at the start of `data` (header, body and footer); 0 when there is
// none or it does not fit.
std::size_t Id3v2TagBytes(const unsigned char* data, std::size_t size);

// Samples the encoder added before and after the music (LAME tag of the Xing/Info frame).
struct EncoderTrim {
  int delay = 0;
  int padding = 0;
};

// Whether the frame at `frame` (of `header`, whole) is a Xing/Info frame: an encoder's table of
// contents that decodes to silence. Its LAME tag's delay and padding when it has one.
bool IsInfoFrame(const unsigned char* frame, const Mp3FrameHeader& header);
std::optional<EncoderTrim> ReadEncoderTrim(const unsigned char* frame, const Mp3FrameHeader& header);

// The audio frames of a whole stream.
struct Mp3Stream {
  Mp3FrameHeader first;              // the first audio frame: format and bit rate
  std::vector<std::size_t> offsets;  // where each audio frame starts
  std::vector<std::size_t> sizes;    // and its length in bytes
  std::int64_t skipSamples = 0;      // decoded samples to drop before the music begins
  std::int64_t lengthSamples = 0;    // samples of music from there on
};

// Finds the audio frames of `data`: frames of the first one's version, layer and sample rate,
// each followed by another or by the end of the data, the bytes between them passed over. None
// when there is no frame at all. Decoders add 529 samples of delay to the encoder's.
inline constexpr int DecoderDelaySamples = 529;
std::optional<Mp3Stream> IndexMp3(const unsigned char* data, std::size_t size);

}  // namespace tavrel::mpegdll
