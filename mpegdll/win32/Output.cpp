// Output on Windows: the sound card through waveOut (the wave mapper, which picks the user's
// default device), or a plain file of PCM samples. waveOut plays from a ring of buffers; Write
// waits, in real time, for the oldest one to come back before it fills it again.
#include "Output.h"

#include <windows.h>
// windows.h first: the multimedia header rests on its types.
#include <mmsystem.h>

#include <array>
#include <vector>

#include "FileName.h"
#include "music/MPEGLibrary.h"

namespace tavrel::mpegdll {

namespace {

// Eight buffers of one chunk each (about 26 ms at 44.1 kHz stereo) keep about 0.2 s queued.
constexpr std::size_t kBuffers = 8;
// How long a wait for the device may last beyond what is queued: a driver that stops giving
// buffers back ends the playback instead of holding the playback thread for ever.
constexpr DWORD kGraceMs = 2000;

}  // namespace

struct Output::State {
  HANDLE file = INVALID_HANDLE_VALUE;
  HWAVEOUT device = nullptr;
  HANDLE done = nullptr;  // set by the device each time it gives a buffer back
  std::array<WAVEHDR, kBuffers> headers{};
  std::array<std::vector<char>, kBuffers> buffers;
  std::size_t next = 0;
  DWORD bytesPerSecond = 0;

  bool OpenDevice(long rate, int channels) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    bytesPerSecond = format.nAvgBytesPerSec;
    if (!done) done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!done) return false;
    const MMRESULT opened =
        waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT);
    if (opened != MMSYSERR_NOERROR) {
      device = nullptr;
      return false;
    }
    headers = {};
    next = 0;
    return true;
  }

  bool Queued(const WAVEHDR& header) const {
    return (header.dwFlags & WHDR_PREPARED) != 0 && (header.dwFlags & WHDR_DONE) == 0;
  }

  // Waits until `header` is back from the device, at most `limitMs`.
  bool WaitFor(const WAVEHDR& header, DWORD limitMs) {
    const DWORD start = GetTickCount();
    while (Queued(header)) {
      if (GetTickCount() - start > limitMs) return false;
      WaitForSingleObject(done, 50);
    }
    return true;
  }

  void Release(WAVEHDR& header) {
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &header, sizeof header);
    header = {};
  }

  void Drain() {
    DWORD queuedBytes = 0;
    for (const WAVEHDR& header : headers) {
      if (Queued(header)) queuedBytes += header.dwBufferLength;
    }
    const DWORD limit = (bytesPerSecond ? queuedBytes * 1000 / bytesPerSecond : 0) + kGraceMs;
    for (WAVEHDR& header : headers) WaitFor(header, limit);
  }

  void CloseDevice() {
    if (!device) return;
    waveOutReset(device);  // every queued buffer comes back at once
    for (WAVEHDR& header : headers) Release(header);
    waveOutClose(device);
    device = nullptr;
  }
};

Output::Output() : state_(std::make_unique<State>()) {}

Output::~Output() {
  Close();
  if (state_->done) CloseHandle(state_->done);
}

bool Output::Open(std::int32_t device, const std::string& file, long rate, int channels) {
  Close();
  if (device == mpeg::DevicePcmFile) {
    state_->file = CreateFileW(WideFileName(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    return state_->file != INVALID_HANDLE_VALUE;
  }
  return state_->OpenDevice(rate, channels);
}

bool Output::Reformat(long rate, int channels) {
  if (state_->file != INVALID_HANDLE_VALUE) return true;  // the file takes any samples
  if (!state_->device) return false;
  state_->Drain();
  state_->CloseDevice();
  return state_->OpenDevice(rate, channels);
}

bool Output::Write(const unsigned char* data, std::size_t bytes) {
  State& s = *state_;
  if (s.file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    return WriteFile(s.file, data, static_cast<DWORD>(bytes), &written, nullptr) && written == bytes;
  }
  if (!s.device) return false;
  WAVEHDR& header = s.headers[s.next];
  if (!s.WaitFor(header,
                 kBuffers * 1000 * static_cast<DWORD>(header.dwBufferLength) / (s.bytesPerSecond | 1) + kGraceMs))
    return false;
  s.Release(header);
  std::vector<char>& buffer = s.buffers[s.next];
  buffer.assign(data, data + bytes);
  header.lpData = buffer.data();
  header.dwBufferLength = static_cast<DWORD>(bytes);
  if (waveOutPrepareHeader(s.device, &header, sizeof header) != MMSYSERR_NOERROR) return false;
  if (waveOutWrite(s.device, &header, sizeof header) != MMSYSERR_NOERROR) {
    s.Release(header);
    return false;
  }
  s.next = (s.next + 1) % kBuffers;
  return true;
}

void Output::Pause() {
  if (state_->device) waveOutPause(state_->device);
}

void Output::Continue() {
  if (state_->device) waveOutRestart(state_->device);
}

void Output::Drain() {
  if (state_->device) state_->Drain();
}

void Output::Close() {
  State& s = *state_;
  if (s.file != INVALID_HANDLE_VALUE) {
    CloseHandle(s.file);
    s.file = INVALID_HANDLE_VALUE;
  }
  s.CloseDevice();
}

}  // namespace tavrel::mpegdll
