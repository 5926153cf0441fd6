/*
 * Drives one playback at a time. Open sets up the decoder and stores the rate, bit rate, layer and
 * length; Play or Restart places the decoder at the start position, opens the output and starts
 * Run on a thread of its own. Run loops chunk by chunk: it first takes any pause, stop or seek
 * request the host posted under the mutex, then decodes, drops frames before the start, cuts at
 * the end position and writes to the output. Close, Stop, Restart, Play and ResetMode end the
 * thread through EndThread before they touch the decoder or the output. Positions are counted in
 * frames (one sample per channel) and turned into milliseconds only at the edges.
 */
#include "Player.h"

#include <algorithm>
#include <vector>

#include "ThreadLevel.h"

namespace tavrel::mpegdll {

namespace {

// Small chunks keep Pause and Stop prompt: 4608 bytes is about 26 ms of 44.1 kHz stereo.
constexpr std::size_t ChunkBytes = 4608;

// The modes Stop accepts; an ended playback still counts, since its thread is joined only later.
bool Active(std::int32_t mode) {
  return mode == mpeg::ModePlaying || mode == mpeg::ModePaused || mode == mpeg::ModeEnded;
}

}  // namespace

Player::~Player() { Close(); }

// Uses the decoder's current rate and rounds down: 1500 ms at 44100 Hz gives 1500 * 44100 / 1000 =
// 66150 frames.
std::int64_t Player::MsToFrames(std::int64_t ms) const { return ms * decoder_.Format().rate / 1000; }

// Reads the atomic rate_ rather than the decoder, so the host can ask while the thread decodes;
// 66150 frames at 44100 Hz read back as 1500 ms, and with no rate the answer is 0.
std::int32_t Player::CurrentPosMs() const {
  long rate = rate_.load();
  if (rate <= 0) return 0;
  return static_cast<std::int32_t>(positionFrames_.load() * 1000 / rate);
}

// Stream mode ignores the name; file mode needs a non-empty one. The length division is by a rate
// that Start has checked to be above zero, and the result is capped at the largest int32.
std::int32_t Player::Open(const char* name, bool streamMode, const StreamCallbacks& callbacks) {
  Close();
  std::int32_t err =
      streamMode ? decoder_.OpenStream(callbacks) : (name && *name ? decoder_.OpenFile(name) : mpeg::ErrorInput);
  if (err) return err;
  rate_ = decoder_.Format().rate;
  bitrate_ = decoder_.BitrateKbps();
  layer_ = decoder_.Layer();
  positionFrames_ = 0;
  std::int64_t frames = decoder_.LengthFrames();
  lengthMs_ = static_cast<std::int32_t>(std::min<std::int64_t>(frames * 1000 / decoder_.Format().rate, 0x7fffffff));
  // The decoder sits at its start, so the first Play needs no Rewind.
  fresh_ = true;
  mode_ = mpeg::ModeOpen;
  return mpeg::ErrorNone;
}

// The thread ends first, so Run never finds the output or the decoder closed beneath it; the
// queries report zeros afterwards.
std::int32_t Player::Close() {
  EndThread();
  output_.Close();
  decoder_.Close();
  endFlag_ = nullptr;
  lengthMs_ = 0;
  bitrate_ = layer_ = 0;
  rate_ = 0;
  positionFrames_ = 0;
  mode_ = mpeg::ModeNone;
  return mpeg::ErrorNone;
}

// Only stored here; Run applies it before its next chunk. Out-of-range levels are clamped, so 20
// becomes 15.
std::int32_t Player::SetPriority(std::int32_t level) {
  priority_ = std::clamp(level, -15, 15);
  return mpeg::ErrorNone;
}

// Takes effect the next time StartPlayback opens the output; a PCM file needs a non-empty name.
std::int32_t Player::SetOutputDevice(std::int32_t device, const char* file) {
  if (device != mpeg::DeviceDefaultOutput && device != mpeg::DevicePcmFile) return mpeg::ErrorOutput;
  if (device == mpeg::DevicePcmFile && (!file || !*file)) return mpeg::ErrorOutput;
  device_ = device;
  outFile_ = file ? file : "";
  return mpeg::ErrorNone;
}

// Refused with no stream, or while a playback runs or is paused. An end of 0 means play to the
// stream's end; any other end must lie after the start.
std::int32_t Player::Play(std::int32_t startMs, std::int32_t endMs, std::uint8_t* endFlag) {
  std::int32_t mode = mode_.load();
  if (mode == mpeg::ModeNone || mode == mpeg::ModePlaying || mode == mpeg::ModePaused) return mpeg::ErrorMode;
  if (startMs < 0 || endMs < 0 || (endMs != 0 && endMs <= startMs)) return mpeg::ErrorMode;
  startMs_ = startMs;
  endMs_ = endMs;
  endFlag_ = endFlag;
  // An ended playback's thread is still joinable, and it is joined here before the decoder is
  // rewound.
  EndThread();
  if (!fresh_) {
    // Played before: Play starts over from the beginning, like Restart.
    if (std::int32_t err = decoder_.Rewind()) return err;
  }
  return StartPlayback();
}

std::int32_t Player::Restart() {
  if (mode_.load() == mpeg::ModeNone) return mpeg::ErrorMode;
  EndThread();
  output_.Close();
  if (std::int32_t err = decoder_.Rewind()) {
    mode_ = mpeg::ModeOpen;
    return err;
  }
  return StartPlayback();
}

// Restart reuses the start and end positions of the last Play.
std::int32_t Player::StartPlayback() {
  const PcmFormat format = decoder_.Format();
  positionFrames_ = 0;
  rate_ = format.rate;
  std::int64_t startFrame = MsToFrames(startMs_);
  // A stream that cannot seek reaches the start position by decoding and dropping.
  dropFrames_ = 0;
  // A seekable decoder jumps straight to the start. Otherwise Run decodes and discards dropFrames_
  // frames first, counting them into the position.
  if (startFrame > 0) {
    if (decoder_.SeekFrame(startFrame))
      positionFrames_ = startFrame;
    else
      dropFrames_ = startFrame;
  }
  fresh_ = false;
  // fresh_ is already cleared, so after this failure the next Play rewinds before it tries again.
  if (!output_.Open(device_, outFile_, format.rate, format.channels)) {
    mode_ = mpeg::ModeOpen;
    return mpeg::ErrorOutput;
  }
  {
    // Clears the requests left by the previous thread before the new thread can read them.
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
    pauseRequested_ = false;
    seekRequest_ = -1;
  }
  mode_ = mpeg::ModePlaying;
  thread_ = std::thread([this] { Run(); });
  return mpeg::ErrorNone;
}

// dropFrames is a local copy, so a successful seek can cancel the rest of the drop.
void Player::Run() {
  std::int32_t level = priority_.load();
  SetCurrentThreadLevel(level);
  std::vector<unsigned char> buffer(ChunkBytes);
  std::int64_t dropFrames = dropFrames_;
  bool paused = false;
  bool finished = false;
  PcmFormat format = decoder_.Format();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The thread waits on the condition variable until it is resumed or stopped; output_.Pause
      // runs only on the first pass into a pause.
      if (pauseRequested_ && !stopRequested_) {
        if (!paused) output_.Pause();
        paused = true;
        mode_ = mpeg::ModePaused;
        wake_.wait(lock, [this] { return !pauseRequested_ || stopRequested_; });
      }
      if (stopRequested_) break;
      if (paused) {
        output_.Continue();
        paused = false;
        mode_ = mpeg::ModePlaying;
      }
      // A failed seek is discarded. A successful one also cancels any frames still left to drop,
      // because the position is now exact.
      if (seekRequest_ >= 0 && decoder_.SeekFrame(seekRequest_)) {
        positionFrames_ = seekRequest_;
        dropFrames = 0;
      }
      seekRequest_ = -1;
    }
    if (const std::int32_t wanted = priority_.load(); wanted != level) SetCurrentThreadLevel(level = wanted);
    // Recomputed on every chunk at the current rate, so the end follows a mid-stream rate change.
    const std::int64_t endFrame = endMs_ > 0 ? MsToFrames(endMs_) : -1;
    if (endFrame >= 0 && positionFrames_.load() >= endFrame) {
      finished = true;
      break;
    }
    std::size_t produced = 0;
    Decoder::ReadResult result = decoder_.Read(buffer.data(), buffer.size(), produced);
    if (result != Decoder::ReadResult::Data) {
      // The end of the stream, or a stream the decoder cannot go on with: either way the
      // playback is over.
      finished = true;
      break;
    }
    // A new format reformats the output. rate_ changes with it, so the position in milliseconds
    // uses the new rate.
    if (!(decoder_.Format() == format)) {
      format = decoder_.Format();
      rate_ = format.rate;
      if (!output_.Reformat(format.rate, format.channels)) {
        finished = true;
        break;
      }
    }
    const std::size_t frameBytes = format.FrameBytes();
    // If FrameBytes is 4, as for 16-bit stereo, 4608 bytes make 1152 frames.
    std::int64_t frames = static_cast<std::int64_t>(produced / frameBytes);
    const unsigned char* data = buffer.data();
    if (dropFrames > 0) {
      std::int64_t drop = std::min(dropFrames, frames);
      dropFrames -= drop;
      positionFrames_ += drop;
      data += drop * frameBytes;
      frames -= drop;
    }
    // Cuts the last chunk at the end: with 1000 frames left and 1152 decoded, only 1000 are
    // written. When nothing is left, the check at the top of the next pass ends the loop.
    if (endFrame >= 0) frames = std::min(frames, endFrame - positionFrames_.load());
    if (frames <= 0) continue;
    if (!output_.Write(data, static_cast<std::size_t>(frames) * frameBytes)) {
      finished = true;
      break;
    }
    positionFrames_ += frames;
  }
  // Only a natural end drains the output and sets the flag. After a stop, the buffered sound is
  // left for Stop or Close to drop. The release store lets the host see the flag after the writes
  // before it.
  if (finished) {
    output_.Drain();
    mode_ = mpeg::ModeEnded;
    if (endFlag_) __atomic_store_n(endFlag_, std::uint8_t{1}, __ATOMIC_RELEASE);
  }
}

// The notify wakes a paused thread, so the join does not wait forever; a playing thread leaves at
// its next check, once its current chunk is written.
void Player::EndThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::int32_t Player::Pause(bool resume) {
  std::int32_t mode = mode_.load();
  if (mode != mpeg::ModePlaying && mode != mpeg::ModePaused) return mpeg::ErrorMode;
  {
    std::lock_guard lock(mutex_);
    pauseRequested_ = !resume;
  }
  wake_.notify_all();
  // The mode follows the request at once (the thread catches up within one chunk), unless the
  // playback has just ended.
  std::int32_t expected = mode;
  // The mode changes only if it is still the value read above, so a thread that has just set Ended
  // is not turned back.
  mode_.compare_exchange_strong(expected, resume ? mpeg::ModePlaying : mpeg::ModePaused);
  return mpeg::ErrorNone;
}

// The stream stays open at the position where the thread stopped; the next Play rewinds.
std::int32_t Player::Stop() {
  if (!Active(mode_.load())) return mpeg::ErrorMode;
  EndThread();
  output_.Close();
  mode_ = mpeg::ModeOpen;
  return mpeg::ErrorNone;
}

// While a thread plays or is paused, the seek is only posted and Run carries it out before its
// next chunk, which for a paused thread is after it resumes. Otherwise the decoder moves at once.
std::int32_t Player::Seek(std::int32_t ms) {
  std::int32_t mode = mode_.load();
  if (mode == mpeg::ModeNone || ms < 0) return mpeg::ErrorMode;
  if (!decoder_.Seekable()) return mpeg::ErrorNonSeekable;
  std::int64_t frame = MsToFrames(ms);
  if (thread_.joinable() && mode != mpeg::ModeEnded) {
    std::lock_guard lock(mutex_);
    seekRequest_ = frame;
    return mpeg::ErrorNone;
  }
  if (!decoder_.SeekFrame(frame)) return mpeg::ErrorNonSeekable;
  positionFrames_ = frame;
  return mpeg::ErrorNone;
}

std::int32_t Player::ResetMode() {
  // An ended playback becomes a stopped one, ready for Play or Restart.
  if (mode_.load() == mpeg::ModeEnded) {
    EndThread();
    output_.Close();
    mode_ = mpeg::ModeOpen;
  }
  return mpeg::ErrorNone;
}

}  // namespace tavrel::mpegdll
