// Where decoded samples go, through libout123: the desktop's default audio output, or a file of
// raw PCM samples (signed 16-bit, native byte order, interleaved, no header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct out123_struct;

namespace tavrel::mpegdll {

class Output {
 public:
  Output() = default;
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

 private:
  out123_struct* handle_ = nullptr;
};

}  // namespace tavrel::mpegdll
