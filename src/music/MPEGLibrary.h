// The contract between the MPEG player component and the MPEG audio decoder library
// ("mpegdll.dll", on Linux libmpegdll.so). The library exports these nineteen functions with C
// linkage under exactly these names; the component looks every one up and refuses a library
// that lacks one. Texts are zero-terminated 8-bit strings.
//
// The library plays one stream at a time (it has no handles):
//   init                 prepares the decoder; true = ready.
//   Open(name, streamMode, 6 callbacks, user)
//                        file mode (streamMode 0): name is the file, callbacks and user are null.
//                        stream mode (1): name is null; the library reads through the callbacks.
//   SetPriority(level)   -15..15, the playback thread's priority (best effort).
//   SetOutputDevice(device, outFile)
//                        0 = the desktop's default audio output, 2 = raw PCM samples (signed
//                        16-bit, native byte order, interleaved) written to outFile.
//   Play(startPos, endPos, endFlag)
//                        returns 0 at once and plays on the library's own thread; with both
//                        positions 0 the whole stream plays; *endFlag becomes non-zero when the
//                        playback reaches its end (not on Stop).
//   Pause(resume)        0 pauses, 1 resumes.
//   Stop, Restart, Close as named; Restart plays again from the stream's beginning.
//   GetPlayerMode        0 nothing open, 1 open and stopped, 2 paused, 3 playing, 4 ended.
//   GetCurrentPos, GetLength, Seek: positions and lengths in milliseconds from the stream's
//                        first sample; the position counts what was handed to the output (for a
//                        sound card it runs ahead of what is heard by the output's buffer).
//                        GetLength is 0 when the stream's length cannot be known in advance.
//   GetFrequency (Hz), GetBitrate (kbit/s of the first frame), GetLayer (1..3).
//   ResetPlayerMode      turns an ended playback into a stopped one (mode 1).
//   LastError            the code of the last call's failure: 0 none, 1 internal decoder error,
//                        2 incorrect mode, 3 input stream error, 4 input stream is non-seekable,
//                        5 output device failure.
//
// Stream callbacks: the library calls each with the user pointer first. It calls open, get size
// and close on the caller's thread (inside Open, Restart and Close), and read, seek and restart
// on the caller's thread or on its playback thread. MoveMethod of seek is 0 from the beginning,
// 1 from the current position, 2 from the end; seek's res is the new position or -1; get size's
// res is the size in bytes or -1 when unknown.
#pragma once

#include <cstdint>

namespace tavrel::mpeg {

extern "C" {
using OpenStreamProc = void (*)(void* user, bool* nonSeekable, void** context);
using CloseStreamProc = void (*)(void* user, void* context);
using RestartStreamProc = void (*)(void* user, void* context, bool* res);
using ReadStreamProc = void (*)(void* user, void* context, void* buffer, std::int32_t bytesToRead,
                                std::int32_t* bytesRead, bool* res);
using SeekStreamProc = void (*)(void* user, void* context, std::int32_t numBytes, std::int32_t moveMethod,
                                std::int32_t* res);
using GetStreamSizeProc = void (*)(void* user, void* context, std::int32_t* res);

using InitProc = bool (*)();
using DeinitProc = void (*)();
using OpenProc = std::int32_t (*)(const char* name, std::int32_t streamMode, OpenStreamProc openStream,
                                  CloseStreamProc closeStream, RestartStreamProc restartStream,
                                  ReadStreamProc readStream, SeekStreamProc seekStream, GetStreamSizeProc getStreamSize,
                                  void* user);
using PauseProc = std::int32_t (*)(std::uint8_t resume);
using RestartProc = std::int32_t (*)();
using StopProc = std::int32_t (*)();
using SetPriorityProc = std::int32_t (*)(std::int32_t level);
using SetOutputDeviceProc = std::int32_t (*)(std::int32_t device, const char* outFile);
using PlayProc = std::int32_t (*)(std::int32_t startPos, std::int32_t endPos, std::uint8_t* endFlag);
using CloseProc = std::int32_t (*)();
using GetFrequencyProc = std::int32_t (*)();
using GetBitrateProc = std::int32_t (*)();
using GetLayerProc = std::int32_t (*)();
using GetPlayerModeProc = std::int32_t (*)();
using GetCurrentPosProc = std::int32_t (*)();
using GetLengthProc = std::int32_t (*)();
using ResetPlayerModeProc = std::int32_t (*)();
using SeekProc = std::int32_t (*)(std::int32_t pos);
using LastErrorProc = std::int32_t (*)();
}

// Device codes and player modes of the library.
inline constexpr std::int32_t DeviceDefaultOutput = 0;
inline constexpr std::int32_t DevicePcmFile = 2;

inline constexpr std::int32_t ModeNone = 0;
inline constexpr std::int32_t ModeOpen = 1;
inline constexpr std::int32_t ModePaused = 2;
inline constexpr std::int32_t ModePlaying = 3;
inline constexpr std::int32_t ModeEnded = 4;

// LastError codes.
inline constexpr std::int32_t ErrorNone = 0;
inline constexpr std::int32_t ErrorDecoder = 1;
inline constexpr std::int32_t ErrorMode = 2;
inline constexpr std::int32_t ErrorInput = 3;
inline constexpr std::int32_t ErrorNonSeekable = 4;
inline constexpr std::int32_t ErrorOutput = 5;

}  // namespace tavrel::mpeg
