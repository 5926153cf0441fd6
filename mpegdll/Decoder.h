// One MPEG audio stream decoded to signed 16-bit interleaved samples, read either from a named
// file or through the host's six stream callbacks. Each system has its own decoding behind this
// class: libmpg123 on Linux (posix/Decoder.cpp), the system's audio compression manager and its
// MPEG Layer-3 codec on Windows (win32/Decoder.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "music/MPEGLibrary.h"

namespace tavrel::mpegdll {

// The host's stream callbacks and the pointer they are called with.
struct StreamCallbacks {
  mpeg::OpenStreamProc open = nullptr;
  mpeg::CloseStreamProc close = nullptr;
  mpeg::RestartStreamProc restart = nullptr;
  mpeg::ReadStreamProc read = nullptr;
  mpeg::SeekStreamProc seek = nullptr;
  mpeg::GetStreamSizeProc size = nullptr;
  void* user = nullptr;
};

struct PcmFormat {
  long rate = 0;
  int channels = 0;
  bool operator==(const PcmFormat&) const = default;
  std::size_t FrameBytes() const { return static_cast<std::size_t>(channels) * 2; }
};

// Whether this system can decode at all (the library's init); false leaves the library unusable.
bool DecodingAvailable();

class Decoder {
 public:
  enum class ReadResult { Data, Done, Failed };

  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Each returns 0 or a library error code (mpeg::ErrorInput, ErrorDecoder, ...).
  std::int32_t OpenFile(const std::string& name);
  std::int32_t OpenStream(const StreamCallbacks& callbacks);
  // Back to the first sample: a seek for files and seekable streams, the host's restart
  // callback and a fresh read for the others.
  std::int32_t Rewind();
  void Close();

  bool IsOpen() const;
  bool Seekable() const;
  const PcmFormat& Format() const;

  // Fills `buffer` with up to `capacity` bytes of whole sample frames; `produced` gets the count.
  // A change of format mid-stream shows in Format() after the call.
  ReadResult Read(unsigned char* buffer, std::size_t capacity, std::size_t& produced);
  // Moves to sample frame `frame`; false when the stream cannot seek.
  bool SeekFrame(std::int64_t frame);
  // Sample frames in the whole stream; 0 when unknown.
  std::int64_t LengthFrames() const;
  std::int32_t BitrateKbps() const;
  std::int32_t Layer() const;

  struct State;  // the system's own decoding state

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tavrel::mpegdll
