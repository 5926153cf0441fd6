/*
 * Decodes one MPEG audio stream with libmpg123, either from a named file or through host callbacks
 * that StreamThunks adapts to mpg123's reader hooks, with the Decoder passed as the handle.
 * OpenFile and OpenStream each close any earlier stream first, make a fresh handle, open it, and
 * then Start reads the first format. A failure at any of these steps closes everything again. Read
 * turns mpg123's return codes into Data, Done or Failed and records format changes. Rewind seeks
 * when it can, reopens a file by name, or asks the host to restart a stream that cannot seek.
 */
#include "Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <cstdio>

namespace tavrel::mpegdll {

// mpg123's reader hooks, forwarded to the host's stream callbacks.
struct StreamThunks {
  static ssize_t Read(void* handle, void* buffer, size_t bytes) {
    auto& self = *static_cast<Decoder*>(handle);
    if (!self.callbacks_.read) return -1;
    // The host takes a 32-bit count, so requests are clamped to 0x7fffffff bytes; a refusal, or a
    // count below 0 or above the request, reaches mpg123 as -1.
    std::int32_t want = bytes > 0x7fffffff ? 0x7fffffff : static_cast<std::int32_t>(bytes);
    std::int32_t got = 0;
    bool ok = false;
    self.callbacks_.read(self.callbacks_.user, self.context_, buffer, want, &got, &ok);
    if (!ok || got < 0 || got > want) return -1;
    return got;
  }
  static off_t Seek(void* handle, off_t offset, int whence) {
    auto& self = *static_cast<Decoder*>(handle);
    if (!self.seekable_ || !self.callbacks_.seek) return -1;
    // Offsets outside the host's 32-bit range are refused; whence becomes 0, 1 or 2 for set,
    // current or end.
    if (offset > 0x7fffffff || offset < -0x7fffffffL) return -1;
    std::int32_t method = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    std::int32_t result = -1;
    self.callbacks_.seek(self.callbacks_.user, self.context_, static_cast<std::int32_t>(offset), method, &result);
    // Stays -1 when the host callback does not write a position.
    return result;
  }
};

namespace {

mpg123_handle* Raw(mpg123_handle_struct* h) { return reinterpret_cast<mpg123_handle*>(h); }

}  // namespace

Decoder::~Decoder() { Close(); }

std::int32_t Decoder::NewHandle() {
  int err = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return mpeg::ErrorDecoder;
  // Quiet: the host shows no messages. Every rate, always 16-bit signed output.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears every format, then allows only signed 16-bit mono or stereo at each listed rate, so a
  // sample frame is always channels × 2 bytes.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  handle_ = reinterpret_cast<mpg123_handle_struct*>(h);
  return mpeg::ErrorNone;
}

std::int32_t Decoder::OpenFile(const std::string& name) {
  Close();
  if (std::int32_t err = NewHandle()) return err;
  fileName_ = name;
  streamMode_ = false;
  seekable_ = true;
  if (mpg123_open(Raw(handle_), name.c_str()) != MPG123_OK) {
    Close();
    return mpeg::ErrorInput;
  }
  return Start();
}

std::int32_t Decoder::OpenStream(const StreamCallbacks& callbacks) {
  Close();
  if (!callbacks.read) return mpeg::ErrorInput;
  if (std::int32_t err = NewHandle()) return err;
  streamMode_ = true;
  callbacks_ = callbacks;
  context_ = nullptr;
  // The open callback may mark the stream as non-seekable and set the context that later callbacks
  // receive; seeking also needs a seek callback.
  bool nonSeekable = false;
  if (callbacks_.open) callbacks_.open(callbacks_.user, &nonSeekable, &context_);
  seekable_ = !nonSeekable && callbacks_.seek != nullptr;
  mpg123_replace_reader_handle(Raw(handle_), &StreamThunks::Read, &StreamThunks::Seek, nullptr);
  if (mpg123_open_handle(Raw(handle_), this) != MPG123_OK) {
    Close();
    return mpeg::ErrorInput;
  }
  if (callbacks_.size) {
    std::int32_t size = -1;
    callbacks_.size(callbacks_.user, context_, &size);
    // The size is passed to mpg123 only when it is positive; -1 or 0 leaves the length unknown.
    if (size > 0) mpg123_set_filesize(Raw(handle_), size);
  }
  return Start();
}

std::int32_t Decoder::Start() {
  long rate = 0;
  int channels = 0, encoding = 0;
  // A file that holds no MPEG frame (a text file, an empty one) fails here.
  if (mpg123_getformat(Raw(handle_), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
    Close();
    return mpeg::ErrorInput;
  }
  format_ = {rate, channels};
  return mpeg::ErrorNone;
}

std::int32_t Decoder::Rewind() {
  if (!handle_) return mpeg::ErrorMode;
  if (seekable_ && mpg123_seek(Raw(handle_), 0, SEEK_SET) >= 0) return mpeg::ErrorNone;
  // A file that failed to seek is reopened from its stored name; Close leaves fileName_ unchanged.
  if (!streamMode_) return OpenFile(fileName_);
  // A stream that cannot seek starts over through the host.
  bool restarted = false;
  if (callbacks_.restart) callbacks_.restart(callbacks_.user, context_, &restarted);
  if (!restarted) return mpeg::ErrorNonSeekable;
  // The handle and its reader hooks are kept, and only the stream is reopened, which then reads
  // from the host's restarted source.
  mpg123_close(Raw(handle_));
  if (mpg123_open_handle(Raw(handle_), this) != MPG123_OK) return mpeg::ErrorInput;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(Raw(handle_), &rate, &channels, &encoding) != MPG123_OK) return mpeg::ErrorInput;
  format_ = {rate, channels};
  return mpeg::ErrorNone;
}

void Decoder::Close() {
  if (handle_) {
    mpg123_close(Raw(handle_));
    mpg123_delete(Raw(handle_));
    handle_ = nullptr;
  }
  // In stream mode the host's close callback runs with the context the open callback gave it.
  if (streamMode_ && callbacks_.close) callbacks_.close(callbacks_.user, context_);
  streamMode_ = false;
  callbacks_ = {};
  context_ = nullptr;
  format_ = {};
}

Decoder::ReadResult Decoder::Read(unsigned char* buffer, std::size_t capacity, std::size_t& produced) {
  produced = 0;
  if (!handle_) return ReadResult::Failed;
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(Raw(handle_), buffer, capacity, &done);
    produced = done;
    // After a format change, returns the bytes that came with it, or reads again when there were
    // none.
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(Raw(handle_), &rate, &channels, &encoding);
      format_ = {rate, channels};
      if (done > 0) return ReadResult::Data;
      continue;
    }
    if (rc == MPG123_OK) return ReadResult::Data;
    if (rc == MPG123_DONE) return done > 0 ? ReadResult::Data : ReadResult::Done;
    // Without a feeder, a NEED_MORE that produced no bytes is treated as the end of the stream.
    if (rc == MPG123_NEED_MORE) return done > 0 ? ReadResult::Data : ReadResult::Done;
    return done > 0 ? ReadResult::Data : ReadResult::Failed;
  }
}

bool Decoder::SeekFrame(std::int64_t frame) {
  if (!handle_ || !seekable_) return false;
  return mpg123_seek(Raw(handle_), static_cast<off_t>(frame), SEEK_SET) >= 0;
}

std::int64_t Decoder::LengthFrames() const {
  if (!handle_) return 0;
  off_t length = mpg123_length(Raw(handle_));
  // mpg123 reports an unknown length as a negative value, which becomes 0 here.
  return length > 0 ? static_cast<std::int64_t>(length) : 0;
}

std::int32_t Decoder::BitrateKbps() const {
  mpg123_frameinfo info{};
  if (!handle_ || mpg123_info(Raw(handle_), &info) != MPG123_OK) return 0;
  return info.bitrate;
}

std::int32_t Decoder::Layer() const {
  mpg123_frameinfo info{};
  if (!handle_ || mpg123_info(Raw(handle_), &info) != MPG123_OK) return 0;
  return info.layer;
}

}  // namespace tavrel::mpegdll
