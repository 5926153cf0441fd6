// TMPEGPlayer: a non-visual component that plays MPEG audio through the decoder library
// "mpegdll.dll" (see music/MPEGLibrary.h), loaded at run time.
//
// Usual order: create, set properties, InitLibrary, set StreamName, Open, Play ..., Stop or the
// end of playback, Close, destroy. The library plays on its own thread and sets the one-byte
// PlayEnded flag at the end; the component sees the end (and the position) only when its poll
// timer fires, every TimerFreq ms while UseTimer is on, and reports them through OnPosUpdate and
// OnPlayEnd on the main thread. Every library call but init and Play is followed by the library's
// LastError; a code above 0 raises TMPEGError. The component catches nothing.
//
// State: Unloaded (no library) -> Loaded (InitLibrary; Close) -> Open (Open; Stop) ->
// Playing (Play, Restart) <-> Paused (Paused := True/False) -> Ended (the poll saw the end flag;
// Play then starts over through Restart).
//
// In stream mode (FromStream) the library reads through the On...Stream events; it may call them
// on its playback thread, so their handlers must be safe there and must not call the component.
// Main thread only otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "music/MPEGError.h"
#include "music/MPEGLibrary.h"
#include "platform/system/Library.h"

namespace tavrel {

class Application;
class Timer;
class TMPEGPlayer;

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

// The level passed to the library for a priority, and back (other levels read as Normal).
std::int32_t PriorityLevelOf(TPlayPriority priority);
TPlayPriority PriorityOfLevel(std::int32_t level);

using TOpenStreamEvent = std::function<void(bool& Nonseekable, void*& Context)>;
using TCloseStreamEvent = std::function<void(void* Context)>;
using TRestartStreamEvent = std::function<void(void* Context, bool& res)>;
using TGetStreamSizeEvent = std::function<void(void* Context, std::int32_t& res)>;
using TSeekStreamEvent =
    std::function<void(void* Context, std::int32_t numbytes, std::int32_t MoveMethod, std::int32_t& res)>;
using TReadStreamEvent = std::function<void(void* Context, void* read_buffer, std::int32_t nNumberOfBytesToRead,
                                            std::int32_t& nNumberOfBytesRead, bool& res)>;
using TPosUpdateEvent = std::function<void(std::int32_t Pos, std::int32_t Len)>;
using TMPEGNotifyEvent = std::function<void(TMPEGPlayer& Sender)>;

class TMPEGPlayer {
 public:
  // Longest names the library's buffers take (512 and 260 bytes with the terminating zero).
  static constexpr std::size_t MaxStreamName = 511;
  static constexpr std::size_t MaxOutFilename = 259;
  // The library's file name, appended to PathToDLL.
  static constexpr const char* LibraryName = "mpegdll.dll";

  TMPEGPlayer();
  // Frees the poll timer. A stream the library still holds is stopped and closed first (the
  // library would otherwise write the end flag into a freed component); the library stays loaded.
  virtual ~TMPEGPlayer();
  TMPEGPlayer(const TMPEGPlayer&) = delete;
  TMPEGPlayer& operator=(const TMPEGPlayer&) = delete;

  // Published properties.
  bool Seekable() const { return seekable_; }
  void SetSeekable(bool value) { seekable_ = value; }
  bool FromStream() const { return fromStream_; }
  void SetFromStream(bool value) { fromStream_ = value; }
  TPlayPriority PlayerPriority() const { return PriorityOfLevel(priorityLevel_); }
  void SetPlayerPriority(TPlayPriority value);
  bool UseTimer() const { return useTimer_; }
  void SetUseTimer(bool value) { useTimer_ = value; }
  std::int32_t TimerFreq() const { return timerFreq_; }
  void SetTimerFreq(std::int32_t value);
  bool AutoPlay() const { return autoPlay_; }
  void SetAutoPlay(bool value) { autoPlay_ = value; }
  const std::string& StreamName() const { return streamName_; }
  void SetStreamName(const std::string& value);
  TOutputDevice OutputDevice() const;
  void SetOutputDevice(TOutputDevice value);
  const std::string& OutFilename() const { return outFilename_; }
  void SetOutFilename(const std::string& value) { outFilename_ = value; }
  const std::string& PathToDLL() const { return pathToDLL_; }
  void SetPathToDLL(const std::string& value) { pathToDLL_ = value; }
  std::int32_t StartPos() const { return startPos_; }
  void SetStartPos(std::int32_t value) { startPos_ = value; }
  std::int32_t EndPos() const { return endPos_; }
  void SetEndPos(std::int32_t value) { endPos_ = value; }
  std::int32_t PlayedXTimes() const { return playedXTimes_; }

  TOpenStreamEvent OnOpenStream;
  TCloseStreamEvent OnCloseStream;
  TRestartStreamEvent OnRestartStream;
  TGetStreamSizeEvent OnGetStreamSize;
  TSeekStreamEvent OnSeekStream;
  TReadStreamEvent OnReadStream;
  TPosUpdateEvent OnPosUpdate;
  TMPEGNotifyEvent OnPlayEnd;

  // Public operations.
  void InitLibrary();
  void Open();
  void Play();
  bool Paused() const { return paused_; }
  void SetPaused(bool value);
  void Stop();
  void Restart();
  void Close();
  std::int32_t PlayerMode();
  std::int32_t CurrentPos();

  // The poll: each tick of the poll timer, and once right after the library starts playing
  // (except for a stream started inside OnPlayEnd, whose first poll is the timer's).
  virtual void DoTimer(Timer& Sender);

  // State, for callers and tests.
  bool LibraryLoaded() const { return libHandle_ != nullptr; }
  bool Opened() const { return opened_; }
  bool Playing() const { return playing_; }
  bool PlayEnded() const;
  std::int32_t StreamLength() const { return streamLength_; }
  std::int32_t LastErrorCode() const { return lastErrorCode_; }
  std::int32_t DeviceCode() const { return deviceCode_; }
  std::int32_t PriorityLevel() const { return priorityLevel_; }
  Timer* PollTimer() const { return pollTimer_.get(); }

  // The library file InitLibrary loads for a PathToDLL: a folder that ends in neither "\" nor
  // ":" gets one "\" before "mpegdll.dll"; an empty one leaves the bare name for the search.
  static std::string LibraryPath(const std::string& pathToDLL);

  // The library's entry points, in the order InitLibrary looks them up.
  struct EntryPoints {
    mpeg::InitProc init = nullptr;
    mpeg::DeinitProc deinit = nullptr;
    mpeg::OpenProc Open = nullptr;
    mpeg::PauseProc Pause = nullptr;
    mpeg::RestartProc Restart = nullptr;
    mpeg::StopProc Stop = nullptr;
    mpeg::SetPriorityProc SetPriority = nullptr;
    mpeg::SetOutputDeviceProc SetOutputDevice = nullptr;
    mpeg::PlayProc Play = nullptr;
    mpeg::CloseProc Close = nullptr;
    mpeg::GetFrequencyProc GetFrequency = nullptr;
    mpeg::GetBitrateProc GetBitrate = nullptr;
    mpeg::GetLayerProc GetLayer = nullptr;
    mpeg::GetPlayerModeProc GetPlayerMode = nullptr;
    mpeg::GetCurrentPosProc GetCurrentPos = nullptr;
    mpeg::GetLengthProc GetLength = nullptr;
    mpeg::ResetPlayerModeProc ResetPlayerMode = nullptr;
    mpeg::SeekProc Seek = nullptr;
    mpeg::LastErrorProc LastError = nullptr;
  };

 private:
  void CheckLoaded() const;  // raises "MPEG library not loaded" without a library
  void CheckLastError();     // reads LastError; raises on a code above 0
  void StartPolling();       // ends Play and Restart: starts the poll timer and polls once at once
  void SetPlayEnded(bool value);
  bool LookUpEntryPoints();

  // Stream callbacks handed to the library; `user` is the component.
  static void StreamOpen(void* user, bool* nonSeekable, void** context);
  static void StreamClose(void* user, void* context);
  static void StreamRestart(void* user, void* context, bool* res);
  static void StreamRead(void* user, void* context, void* buffer, std::int32_t bytesToRead, std::int32_t* bytesRead,
                         bool* res);
  static void StreamSeek(void* user, void* context, std::int32_t numBytes, std::int32_t moveMethod, std::int32_t* res);
  static void StreamGetSize(void* user, void* context, std::int32_t* res);

  LibraryHandle libHandle_ = nullptr;
  std::string pathToDLL_;
  std::string streamName_;
  std::string outFilename_;
  std::int32_t deviceCode_ = 0;
  std::int32_t startPos_ = 0;
  std::int32_t endPos_ = 0;
  bool opened_ = false;
  bool playing_ = false;
  bool paused_ = false;
  // Written by the library's playback thread, read and cleared here: always through atomic_ref.
  alignas(4) std::uint8_t playEnded_ = 0;
  bool autoPlay_ = false;
  std::int32_t priorityLevel_ = 0;
  bool seekable_ = false;
  bool fromStream_ = false;
  bool useTimer_ = false;
  std::int32_t timerFreq_ = 0;
  std::int32_t playedXTimes_ = 0;
  std::unique_ptr<Timer> pollTimer_;
  Application* timerApp_ = nullptr;  // the application the poll timer belongs to
  std::int32_t streamLength_ = 0;
  EntryPoints entry_;
  std::int32_t lastErrorCode_ = 0;
  int endHandlerDepth_ = 0;  // OnPlayEnd calls under way
};

}  // namespace tavrel
