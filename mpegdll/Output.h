// Where decoded samples go: the system's default audio output, or a file of raw PCM samples
// (signed 16-bit, native byte order, interleaved, no header). Each system has its own: libout123
// on Linux (posix/Output.cpp), waveOut and a plain file on Windows (win32/Output.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tavrel::mpegdll {

class Output {
 public:
  Output();
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // device: mpeg::DeviceDefaultOutput or mpeg::DevicePcmFile. False when the device or file
  // cannot be opened for this format.
  bool Open(std::int32_t device, const std::string& file, long rate, int channels);
  // A new format mid-stream.
  bool Reformat(long rate, int channels);
  // Blocks while the device takes the samples in (real time for a sound card). False when the
  // device refused them.
  bool Write(const unsigned char* data, std::size_t bytes);
  void Pause();
  void Continue();
  void Drain();  // lets what is buffered play out
  void Close();  // drops what is buffered

  struct State;  // the system's own output state

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tavrel::mpegdll
