// Output through libout123.
#include "Output.h"

#include <fmt123.h>
#include <out123.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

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

// While the output modules are probed, standard error goes nowhere: libout123 names every module
// it cannot load and ALSA every device it cannot find, a dozen lines and more on a machine
// without a sound card, for every track. The host says once, in its own words, that no output
// opened. (A line another thread writes in these few milliseconds is lost with them.)
class StandardErrorMuted {
 public:
  StandardErrorMuted() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StandardErrorMuted() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StandardErrorMuted(const StandardErrorMuted&) = delete;
  StandardErrorMuted& operator=(const StandardErrorMuted&) = delete;

 private:
  int saved_ = -1;
};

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

struct Output::State {
  out123_handle* handle = nullptr;
};

Output::Output() : state_(std::make_unique<State>()) {}

Output::~Output() { Close(); }

bool Output::Open(std::int32_t device, const std::string& file, long rate, int channels) {
  Close();
  std::optional<StandardErrorMuted> muted;
  if (device != mpeg::DevicePcmFile) muted.emplace();  // until the device is open and started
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
  state_->handle = h;
  if (out123_start(state_->handle, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
    Close();
    return false;
  }
  return true;
}

bool Output::Reformat(long rate, int channels) {
  if (!state_->handle) return false;
  out123_drain(state_->handle);
  out123_stop(state_->handle);
  return out123_start(state_->handle, rate, channels, MPG123_ENC_SIGNED_16) == OUT123_OK;
}

bool Output::Write(const unsigned char* data, std::size_t bytes) {
  if (!state_->handle) return false;
  return out123_play(state_->handle, const_cast<unsigned char*>(data), bytes) == bytes;
}

void Output::Pause() {
  if (state_->handle) out123_pause(state_->handle);
}

void Output::Continue() {
  if (state_->handle) out123_continue(state_->handle);
}

void Output::Drain() {
  if (state_->handle) out123_drain(state_->handle);
}

void Output::Close() {
  if (!state_->handle) return;
  out123_drop(state_->handle);
  out123_stop(state_->handle);
  out123_close(state_->handle);
  out123_del(state_->handle);
  state_->handle = nullptr;
}

}  // namespace tavrel::mpegdll
