// The one player of the library: a decoded stream, its output and the playback thread.
//
// Every call comes from the host's thread and returns a library error code (0 = none). Play
// starts a thread of the player's own that decodes chunk by chunk into the output and, when the
// stream (or the part up to the end position) has been played, sets the host's end flag. Pause,
// Stop, Restart, Seek and Close reach the thread through a mutex and a condition variable; the
// position and the mode are atomics the host may read at any time. The thread takes on a new
// priority level itself, before its next chunk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Decoder.h"
#include "Output.h"

namespace tavrel::mpegdll {

class Player {
 public:
  Player() = default;
  ~Player();

  std::int32_t Open(const char* name, bool streamMode, const StreamCallbacks& callbacks);
  std::int32_t Close();
  std::int32_t SetPriority(std::int32_t level);
  std::int32_t SetOutputDevice(std::int32_t device, const char* file);
  std::int32_t Play(std::int32_t startMs, std::int32_t endMs, std::uint8_t* endFlag);
  std::int32_t Pause(bool resume);
  std::int32_t Stop();
  std::int32_t Restart();
  std::int32_t Seek(std::int32_t ms);
  std::int32_t ResetMode();

  std::int32_t Mode() const { return mode_.load(); }
  std::int32_t CurrentPosMs() const;
  std::int32_t LengthMs() const { return lengthMs_; }
  // Sample rate of the samples now played; bit rate (kbit/s) and layer of the stream's first
  // frame, taken at Open, so a query never touches the decoder while the thread uses it.
  std::int32_t Frequency() const { return static_cast<std::int32_t>(rate_.load()); }
  std::int32_t Bitrate() const { return bitrate_; }
  std::int32_t Layer() const { return layer_; }

 private:
  std::int32_t StartPlayback();  // opens the output, places the decoder, starts the thread
  void EndThread();              // asks the thread to end and joins it
  void Run();                    // the playback thread
  std::int64_t MsToFrames(std::int64_t ms) const;

  Decoder decoder_;
  Output output_;
  std::thread thread_;

  std::int32_t device_ = 0;
  std::string outFile_;
  std::int32_t startMs_ = 0;
  std::int32_t endMs_ = 0;
  std::uint8_t* endFlag_ = nullptr;
  std::int32_t lengthMs_ = 0;
  bool fresh_ = false;           // opened and not played yet
  std::int64_t dropFrames_ = 0;  // frames the thread drops before it plays (start position)

  std::mutex mutex_;  // guards the requests below between host and thread
  std::condition_variable wake_;
  bool stopRequested_ = false;
  bool pauseRequested_ = false;
  std::int64_t seekRequest_ = -1;  // frame, or -1

  std::atomic<std::int32_t> mode_{0};
  std::atomic<std::int32_t> priority_{0};
  std::atomic<std::int64_t> positionFrames_{0};
  std::atomic<long> rate_{0};
  std::int32_t bitrate_ = 0;
  std::int32_t layer_ = 0;
};

}  // namespace tavrel::mpegdll
