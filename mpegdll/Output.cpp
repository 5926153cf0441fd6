#include "Output.h"

#include <fmt123.h>
#include <out123.h>

#include <dlfcn.h>

#include "music/MPEGLibrary.h"

namespace tavrel::mpegdll {

namespace {

// The live output modules, tried one at a time in the order libout123 itself prefers them.
// OpenAL is left out: without a sound card it reports an open device, and then never takes
// the queued sound, so draining at the end of a track spins forever.
constexpr const char* kLiveModules[] = {"pulse", "alsa", "jack", "oss", "sndio", "sdl", "portaudio", "nas"};

// An ALSA-based output module installs its own error handler in libasound and is unloaded again
// when it cannot open a device; if libasound stays loaded (SDL uses it too), the next ALSA error
// calls into the unloaded module and the process dies. Putting the default handler back after
// every attempt keeps a machine without a sound card from crashing the saver.
void RestoreAlsaErrorHandler() {
  void* asound = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!asound) return;
  using SetHandler = int (*)(void*);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(asound, "snd_lib_error_set_handler"))) set(nullptr);
  dlclose(asound);
}

int OpenDefaultOutput(out123_handle* h) {
  int rc = OUT123_ERR;
  for (const char* module : kLiveModules) {
    rc = out123_open(h, module, nullptr);
    RestoreAlsaErrorHandler();
    if (rc == OUT123_OK) break;
  }
  return rc;
}

}  // namespace

Output::~Output() { Close(); }

bool Output::Open(std::int32_t device, const std::string& file, long rate, int channels) {
  Close();
  out123_handle* h = out123_new();
  if (!h) return false;
  // The host shows no messages: a missing sound card is a quiet failure.
  out123_param_int(h, OUT123_FLAGS, OUT123_QUIET);
  out123_param_int(h, OUT123_VERBOSE, 0);
  int rc = device == mpeg::DevicePcmFile ? out123_open(h, "raw", file.c_str()) : OpenDefaultOutput(h);
  if (rc != OUT123_OK) {
    out123_del(h);
    return false;
  }
  handle_ = h;
  if (out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
    Close();
    return false;
  }
  return true;
}

bool Output::Reformat(long rate, int channels) {
  if (!handle_) return false;
  out123_drain(handle_);
  out123_stop(handle_);
  return out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) == OUT123_OK;
}

bool Output::Write(const unsigned char* data, std::size_t bytes) {
  if (!handle_) return false;
  return out123_play(handle_, const_cast<unsigned char*>(data), bytes) == bytes;
}

void Output::Pause() {
  if (handle_) out123_pause(handle_);
}

void Output::Continue() {
  if (handle_) out123_continue(handle_);
}

void Output::Drain() {
  if (handle_) out123_drain(handle_);
}

void Output::Close() {
  if (!handle_) return;
  out123_drop(handle_);
  out123_stop(handle_);
  out123_close(handle_);
  out123_del(handle_);
  handle_ = nullptr;
}

}  // namespace tavrel::mpegdll
