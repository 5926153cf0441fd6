// Decoding through libmpg123.
#include "Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <cstdio>

namespace tavrel::mpegdll {

// Its address is the handle that mpg123_open_handle passes back to StreamThunks, so it must not
// move while a handle is open; the constructor allocates it once behind state_.
struct Decoder::State {
  mpg123_handle* handle = nullptr;
  std::string fileName;
  bool streamMode = false;
  StreamCallbacks callbacks;
  void* context = nullptr;
  bool seekable = true;
  PcmFormat format;

  std::int32_t NewHandle();
  std::int32_t Start();  // reads the first frame header and fixes the format
};

namespace {

// mpg123's reader hooks, forwarded to the host's stream callbacks.
struct StreamThunks {
  // The request is clamped to the int32 range of the callback. A false ok, a negative count or
  // more than was asked becomes -1, mpg123's read error; a count of 0 passes through as the end of
  // the data.
  static ssize_t Read(void* handle, void* buffer, size_t bytes) {
    auto& self = *static_cast<Decoder::State*>(handle);
    if (!self.callbacks.read) return -1;
    std::int32_t want = bytes > 0x7fffffff ? 0x7fffffff : static_cast<std::int32_t>(bytes);
    std::int32_t got = 0;
    bool ok = false;
    self.callbacks.read(self.callbacks.user, self.context, buffer, want, &got, &ok);
    if (!ok || got < 0 || got > want) return -1;
    return got;
  }
  // Offsets outside int32 fail without calling the host. SEEK_SET maps to method 0, SEEK_CUR to 1
  // and any other whence to 2, and the host's result is the new position, -1 on failure.
  static off_t Seek(void* handle, off_t offset, int whence) {
    auto& self = *static_cast<Decoder::State*>(handle);
    if (!self.seekable || !self.callbacks.seek) return -1;
    if (offset > 0x7fffffff || offset < -0x7fffffffL) return -1;
    std::int32_t method = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    std::int32_t result = -1;
    self.callbacks.seek(self.callbacks.user, self.context, static_cast<std::int32_t>(offset), method, &result);
    return result;
  }
};

}  // namespace

bool DecodingAvailable() {
  // mpg123_init is a no-op in current releases and needed by older ones.
  return mpg123_init() == MPG123_OK;
}

Decoder::Decoder() : state_(std::make_unique<State>()) {}

Decoder::~Decoder() { Close(); }

bool Decoder::IsOpen() const { return state_->handle != nullptr; }
bool Decoder::Seekable() const { return state_->seekable; }
const PcmFormat& Decoder::Format() const { return state_->format; }

// A failure to create the handle leaves handle null, so IsOpen stays false.
std::int32_t Decoder::State::NewHandle() {
  int err = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return mpeg::ErrorDecoder;
  // Quiet: the host shows no messages. Every rate, always 16-bit signed output.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears every output format, then allows each rate mpg123 supports, mono or stereo, only as
  // signed 16-bit, which is the encoding Output opens.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  handle = h;
  return mpeg::ErrorNone;
}

std::int32_t Decoder::OpenFile(const std::string& name) {
  Close();
  if (std::int32_t err = state_->NewHandle()) return err;
  state_->fileName = name;
  state_->streamMode = false;
  state_->seekable = true;
  // On any failure the handle is closed again, so IsOpen is false after an error.
  if (mpg123_open(state_->handle, name.c_str()) != MPG123_OK) {
    Close();
    return mpeg::ErrorInput;
  }
  const std::int32_t err = state_->Start();
  if (err) Close();
  return err;
}

std::int32_t Decoder::OpenStream(const StreamCallbacks& callbacks) {
  Close();
  if (!callbacks.read) return mpeg::ErrorInput;
  if (std::int32_t err = state_->NewHandle()) return err;
  state_->streamMode = true;
  state_->callbacks = callbacks;
  state_->context = nullptr;
  bool nonSeekable = false;
  // The host's open callback may mark the stream unseekable, and a missing seek callback makes it
  // unseekable too.
  if (state_->callbacks.open) state_->callbacks.open(state_->callbacks.user, &nonSeekable, &state_->context);
  state_->seekable = !nonSeekable && state_->callbacks.seek != nullptr;
  // The hooks get state_.get() as their handle, which is how StreamThunks finds the callbacks and
  // the context.
  mpg123_replace_reader_handle(state_->handle, &StreamThunks::Read, &StreamThunks::Seek, nullptr);
  if (mpg123_open_handle(state_->handle, state_.get()) != MPG123_OK) {
    Close();
    return mpeg::ErrorInput;
  }
  if (state_->callbacks.size) {
    std::int32_t size = -1;
    state_->callbacks.size(state_->callbacks.user, state_->context, &size);
    // Only a positive size is passed to mpg123; otherwise it goes on without one.
    if (size > 0) mpg123_set_filesize(state_->handle, size);
  }
  const std::int32_t err = state_->Start();
  if (err) Close();
  return err;
}

std::int32_t Decoder::State::Start() {
  long rate = 0;
  int channels = 0, encoding = 0;
  // A file that holds no MPEG frame (a text file, an empty one) fails here.
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
    return mpeg::ErrorInput;
  format = {rate, channels};
  return mpeg::ErrorNone;
}

// Tries three things in turn: a seek to sample 0; for a file, reopening it by name; for a stream,
// the host's restart callback followed by reopening mpg123 on the same state. A stream without a
// working restart reports ErrorNonSeekable.
std::int32_t Decoder::Rewind() {
  if (!state_->handle) return mpeg::ErrorMode;
  if (state_->seekable && mpg123_seek(state_->handle, 0, SEEK_SET) >= 0) return mpeg::ErrorNone;
  if (!state_->streamMode) return OpenFile(state_->fileName);
  // A stream that cannot seek starts over through the host.
  bool restarted = false;
  if (state_->callbacks.restart) state_->callbacks.restart(state_->callbacks.user, state_->context, &restarted);
  if (!restarted) return mpeg::ErrorNonSeekable;
  // mpg123 is reopened on the same handle so that it reads from the host's new start. The format
  // is read again because the restarted stream may differ.
  mpg123_close(state_->handle);
  if (mpg123_open_handle(state_->handle, state_.get()) != MPG123_OK) return mpeg::ErrorInput;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(state_->handle, &rate, &channels, &encoding) != MPG123_OK) return mpeg::ErrorInput;
  state_->format = {rate, channels};
  return mpeg::ErrorNone;
}

void Decoder::Close() {
  if (state_->handle) {
    mpg123_close(state_->handle);
    mpg123_delete(state_->handle);
    state_->handle = nullptr;
  }
  // The host's close callback runs only in stream mode, after mpg123 is done with the reader.
  // fileName is kept, which Rewind needs in order to reopen a file.
  if (state_->streamMode && state_->callbacks.close) state_->callbacks.close(state_->callbacks.user, state_->context);
  state_->streamMode = false;
  state_->callbacks = {};
  state_->context = nullptr;
  state_->format = {};
}

// Loops only past a format change that produced no bytes. The new format is stored first, so
// Format() already describes the bytes returned. Any produced bytes count as Data, even alongside
// an end or an error code, and the end or the error then shows on a later call that produces
// nothing.
Decoder::ReadResult Decoder::Read(unsigned char* buffer, std::size_t capacity, std::size_t& produced) {
  produced = 0;
  if (!state_->handle) return ReadResult::Failed;
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(state_->handle, buffer, capacity, &done);
    produced = done;
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(state_->handle, &rate, &channels, &encoding);
      state_->format = {rate, channels};
      if (done > 0) return ReadResult::Data;
      continue;
    }
    if (rc == MPG123_OK) return ReadResult::Data;
    if (rc == MPG123_DONE) return done > 0 ? ReadResult::Data : ReadResult::Done;
    // With the hook reader, running out of input also ends the playback.
    if (rc == MPG123_NEED_MORE) return done > 0 ? ReadResult::Data : ReadResult::Done;
    return done > 0 ? ReadResult::Data : ReadResult::Failed;
  }
}

// frame counts samples per channel, as mpg123_seek does with the sample formats set in NewHandle.
bool Decoder::SeekFrame(std::int64_t frame) {
  if (!state_->handle || !state_->seekable) return false;
  return mpg123_seek(state_->handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

// mpg123's length in samples per channel; an error or an unknown length becomes 0.
std::int64_t Decoder::LengthFrames() const {
  if (!state_->handle) return 0;
  off_t length = mpg123_length(state_->handle);
  return length > 0 ? static_cast<std::int64_t>(length) : 0;
}

// Comes from the frame mpg123 parsed last, which at Open is the first one; 0 without a handle or
// frame info.
std::int32_t Decoder::BitrateKbps() const {
  mpg123_frameinfo info{};
  if (!state_->handle || mpg123_info(state_->handle, &info) != MPG123_OK) return 0;
  return info.bitrate;
}

std::int32_t Decoder::Layer() const {
  mpg123_frameinfo info{};
  if (!state_->handle || mpg123_info(state_->handle, &info) != MPG123_OK) return 0;
  return info.layer;
}

}  // namespace tavrel::mpegdll
