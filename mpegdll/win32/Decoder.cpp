// Decoding through the system's audio compression manager (ACM) and its MPEG Layer-3 codec, which
// every Windows ships. The codec takes whole frames and knows nothing of the stream around them:
// the stream is read into memory, its frames are found by Mp3Frames, fed to the codec a few at a
// time, and the samples are cut back to the encoded music with the encoder's delay and padding.
// Seeking decodes from the beginning and drops the samples before the target: exact, whatever the
// codec does with a frame whose bit reservoir it never saw.
#include "Decoder.h"

#include <windows.h>
// windows.h first: the multimedia headers rest on its types.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>

#include "FileName.h"
#include "Mp3Frames.h"

namespace tavrel::mpegdll {

namespace {

// A stream is read whole; one larger than this (hours of music) is refused.
constexpr std::size_t kMaxStreamBytes = std::size_t{512} << 20;
// Frames handed to the codec in one conversion: about a fifth of a second.
constexpr std::size_t kFramesPerBatch = 8;

MPEGLAYER3WAVEFORMAT Mp3Format(const Mp3FrameHeader& frame) {
  MPEGLAYER3WAVEFORMAT format{};
  format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  format.wfx.nChannels = static_cast<WORD>(frame.channels);
  format.wfx.nSamplesPerSec = static_cast<DWORD>(frame.sampleRate);
  format.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame.bitrateKbps) * 1000 / 8;
  format.wfx.nBlockAlign = 1;
  format.wfx.wBitsPerSample = 0;
  format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  format.wID = MPEGLAYER3_ID_MPEG;
  format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  format.nBlockSize = static_cast<WORD>(frame.frameBytes);
  format.nFramesPerBlock = 1;
  format.nCodecDelay = 0;
  return format;
}

WAVEFORMATEX PcmFormatOf(const Mp3FrameHeader& frame) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(frame.channels);
  format.nSamplesPerSec = static_cast<DWORD>(frame.sampleRate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(frame.channels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

HACMSTREAM OpenCodec(const Mp3FrameHeader& frame, DWORD flags) {
  MPEGLAYER3WAVEFORMAT source = Mp3Format(frame);
  WAVEFORMATEX target = PcmFormatOf(frame);
  HACMSTREAM stream = nullptr;
  if (acmStreamOpen(&stream, nullptr, &source.wfx, &target, nullptr, 0, 0, flags) != MMSYSERR_NOERROR) return nullptr;
  return stream;
}

}  // namespace

bool DecodingAvailable() {
  // Whether the codec would take a common stream: 128 kbit/s, 44.1 kHz, stereo.
  const unsigned char common[4] = {0xFF, 0xFB, 0x90, 0x00};
  std::optional<Mp3FrameHeader> frame = ReadFrameHeader(common);
  if (!frame) return false;
  MPEGLAYER3WAVEFORMAT source = Mp3Format(*frame);
  WAVEFORMATEX target = PcmFormatOf(*frame);
  return acmStreamOpen(nullptr, nullptr, &source.wfx, &target, nullptr, 0, 0, ACM_STREAMOPENF_QUERY) ==
         MMSYSERR_NOERROR;
}

struct Decoder::State {
  bool open = false;
  std::vector<unsigned char> bytes;  // the whole stream
  Mp3Stream frames;
  PcmFormat format;
  bool seekable = true;

  bool streamMode = false;
  StreamCallbacks callbacks;
  void* context = nullptr;

  HACMSTREAM codec = nullptr;
  bool begun = false;                  // the codec has been told where the stream starts
  std::size_t nextFrame = 0;           // the next frame to hand to the codec
  std::int64_t decoded = 0;            // samples the codec gave since the stream's first frame
  std::int64_t keepFrom = 0;           // the first decoded sample to keep
  std::vector<unsigned char> pending;  // decoded, kept, not read yet
  std::size_t pendingAt = 0;
  std::vector<unsigned char> source, target;

  std::int64_t EndSample() const { return frames.skipSamples + frames.lengthSamples; }

  void CloseCodec() {
    if (codec) acmStreamClose(codec, 0);
    codec = nullptr;
  }

  // Decoding starts over at the first frame; samples before `sample` (of the music) are dropped.
  bool StartAt(std::int64_t sample) {
    CloseCodec();
    codec = OpenCodec(frames.first, ACM_STREAMOPENF_NONREALTIME);
    begun = false;
    nextFrame = 0;
    decoded = 0;
    keepFrom = frames.skipSamples + sample;
    pending.clear();
    pendingAt = 0;
    return codec != nullptr;
  }

  // Keeps the part of `count` newly decoded samples that lies in the music and at or after the
  // start.
  void Keep(const unsigned char* samples, std::int64_t count) {
    const std::int64_t begin = decoded, end = decoded + count;
    decoded = end;
    const std::int64_t from = std::max(begin, keepFrom), to = std::min(end, EndSample());
    if (to <= from) return;
    const std::size_t frameBytes = format.FrameBytes();
    pending.insert(pending.end(), samples + (from - begin) * frameBytes, samples + (to - begin) * frameBytes);
  }

  bool MoreToCome() const { return codec && decoded < EndSample() && nextFrame < frames.offsets.size(); }

  // Hands the next frames to the codec; false when the codec failed.
  bool DecodeMore() {
    source.clear();
    const std::size_t last = std::min(nextFrame + kFramesPerBatch, frames.offsets.size());
    for (; nextFrame < last; ++nextFrame) {
      const unsigned char* frame = bytes.data() + frames.offsets[nextFrame];
      source.insert(source.end(), frame, frame + frames.sizes[nextFrame]);
    }
    DWORD flags = begun ? 0 : ACM_STREAMCONVERTF_START;
    if (nextFrame == frames.offsets.size()) flags |= ACM_STREAMCONVERTF_END;
    begun = true;
    DWORD targetBytes = 0;
    if (acmStreamSize(codec, static_cast<DWORD>(source.size()), &targetBytes, ACM_STREAMSIZEF_SOURCE) !=
        MMSYSERR_NOERROR)
      targetBytes = 0;
    // Room for every sample of the batch and one frame more, whatever the codec estimates.
    const std::size_t needed = (kFramesPerBatch + 1) * frames.first.samplesPerFrame * format.FrameBytes();
    target.resize(std::max<std::size_t>(targetBytes, needed));
    std::size_t used = 0;
    while (used < source.size()) {
      ACMSTREAMHEADER header{};
      header.cbStruct = sizeof header;
      header.pbSrc = source.data() + used;
      header.cbSrcLength = static_cast<DWORD>(source.size() - used);
      header.pbDst = target.data();
      header.cbDstLength = static_cast<DWORD>(target.size());
      if (acmStreamPrepareHeader(codec, &header, 0) != MMSYSERR_NOERROR) return false;
      const MMRESULT converted = acmStreamConvert(codec, &header, flags);
      const DWORD took = header.cbSrcLengthUsed, gave = header.cbDstLengthUsed;
      header.cbSrcLength = static_cast<DWORD>(source.size() - used);
      header.cbDstLength = static_cast<DWORD>(target.size());
      acmStreamUnprepareHeader(codec, &header, 0);
      if (converted != MMSYSERR_NOERROR) return false;
      Keep(target.data(), gave / format.FrameBytes());
      if (took == 0 && gave == 0) break;  // a codec that takes no more: the batch's rest is passed over
      used += took;
    }
    return true;
  }
};

Decoder::Decoder() : state_(std::make_unique<State>()) {}

Decoder::~Decoder() { Close(); }

bool Decoder::IsOpen() const { return state_->open; }
bool Decoder::Seekable() const { return state_->seekable; }
const PcmFormat& Decoder::Format() const { return state_->format; }

namespace {

// The frames of the bytes read, and a codec that takes them; an error code otherwise.
std::int32_t Prepare(Decoder::State& state) {
  std::optional<Mp3Stream> frames = IndexMp3(state.bytes.data(), state.bytes.size());
  // The system's codec decodes Layer III only.
  if (!frames || frames->first.layer != 3) return mpeg::ErrorInput;
  state.frames = std::move(*frames);
  state.format = {state.frames.first.sampleRate, state.frames.first.channels};
  if (!state.StartAt(0)) return mpeg::ErrorDecoder;
  state.open = true;
  return mpeg::ErrorNone;
}

}  // namespace

std::int32_t Decoder::OpenFile(const std::string& name) {
  Close();
  const std::wstring path = WideFileName(name);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return mpeg::ErrorInput;
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= kMaxStreamBytes;
  if (read) {
    state_->bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t at = 0;
    while (read && at < state_->bytes.size()) {
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(state_->bytes.size() - at, 1 << 20));
      read = ReadFile(file, state_->bytes.data() + at, want, &got, nullptr) && got > 0;
      at += got;
    }
  }
  CloseHandle(file);
  state_->seekable = true;
  const std::int32_t err = read ? Prepare(*state_) : mpeg::ErrorInput;
  if (err) Close();
  return err;
}

std::int32_t Decoder::OpenStream(const StreamCallbacks& callbacks) {
  Close();
  if (!callbacks.read) return mpeg::ErrorInput;
  State& s = *state_;
  s.streamMode = true;
  s.callbacks = callbacks;
  bool nonSeekable = false;
  if (callbacks.open) callbacks.open(callbacks.user, &nonSeekable, &s.context);
  s.seekable = !nonSeekable && callbacks.seek != nullptr;
  std::int32_t size = -1;
  if (callbacks.size) callbacks.size(callbacks.user, s.context, &size);
  if (size > 0) s.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(size), kMaxStreamBytes));
  // The whole stream, read until the host reports its end or a failure.
  std::vector<unsigned char> chunk(64 * 1024);
  for (;;) {
    std::int32_t got = 0;
    bool ok = false;
    callbacks.read(callbacks.user, s.context, chunk.data(), static_cast<std::int32_t>(chunk.size()), &got, &ok);
    if (!ok || got <= 0 || got > static_cast<std::int32_t>(chunk.size())) break;
    if (s.bytes.size() + static_cast<std::size_t>(got) > kMaxStreamBytes) {
      Close();
      return mpeg::ErrorInput;
    }
    s.bytes.insert(s.bytes.end(), chunk.data(), chunk.data() + got);
  }
  const std::int32_t err = Prepare(s);
  if (err) Close();
  return err;
}

std::int32_t Decoder::Rewind() {
  if (!state_->open) return mpeg::ErrorMode;
  // The stream is in memory: a stream the host cannot seek starts over here as well.
  return state_->StartAt(0) ? mpeg::ErrorNone : mpeg::ErrorDecoder;
}

void Decoder::Close() {
  State& s = *state_;
  s.CloseCodec();
  if (s.streamMode && s.callbacks.close) s.callbacks.close(s.callbacks.user, s.context);
  *state_ = State{};
}

Decoder::ReadResult Decoder::Read(unsigned char* buffer, std::size_t capacity, std::size_t& produced) {
  produced = 0;
  State& s = *state_;
  if (!s.open) return ReadResult::Failed;
  const std::size_t frameBytes = s.format.FrameBytes();
  capacity -= capacity % frameBytes;
  bool failed = false;
  while (produced < capacity) {
    if (s.pendingAt < s.pending.size()) {
      const std::size_t n = std::min(capacity - produced, s.pending.size() - s.pendingAt);
      std::memcpy(buffer + produced, s.pending.data() + s.pendingAt, n);
      produced += n;
      s.pendingAt += n;
      continue;
    }
    s.pending.clear();
    s.pendingAt = 0;
    if (!s.MoreToCome()) break;
    if (!s.DecodeMore()) {
      failed = true;
      break;
    }
  }
  if (produced > 0) return ReadResult::Data;
  return failed ? ReadResult::Failed : ReadResult::Done;
}

bool Decoder::SeekFrame(std::int64_t frame) {
  State& s = *state_;
  if (!s.open || !s.seekable || frame < 0 || frame > s.frames.lengthSamples) return false;
  return s.StartAt(frame);
}

std::int64_t Decoder::LengthFrames() const { return state_->open ? state_->frames.lengthSamples : 0; }

std::int32_t Decoder::BitrateKbps() const { return state_->open ? state_->frames.first.bitrateKbps : 0; }

std::int32_t Decoder::Layer() const { return state_->open ? state_->frames.first.layer : 0; }

}  // namespace tavrel::mpegdll
