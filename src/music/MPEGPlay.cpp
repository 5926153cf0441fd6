#include "music/MPEGPlay.h"

#include <array>
#include <atomic>
#include <utility>

#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"

namespace tavrel {

namespace {

struct PriorityRow {
  TPlayPriority priority;
  std::int32_t level;
};

constexpr std::array<PriorityRow, 7> PriorityTable = {{
    {TPlayPriority::Idle, -15},
    {TPlayPriority::Lowest, -2},
    {TPlayPriority::BelowNormal, -1},
    {TPlayPriority::Normal, 0},
    {TPlayPriority::AboveNormal, 1},
    {TPlayPriority::Highest, 2},
    {TPlayPriority::TimeCritical, 15},
}};

// The nineteen exports in lookup order, each with the slot it fills.
struct ExportRow {
  const char* name;
  void** (*slot)(TMPEGPlayer::EntryPoints&);
};

template <auto Member>
void** SlotOf(TMPEGPlayer::EntryPoints& e) {
  return reinterpret_cast<void**>(&(e.*Member));
}

using E = TMPEGPlayer::EntryPoints;
constexpr std::array<ExportRow, 19> ExportTable = {{
    {"init", &SlotOf<&E::init>},
    {"deinit", &SlotOf<&E::deinit>},
    {"Open", &SlotOf<&E::Open>},
    {"Pause", &SlotOf<&E::Pause>},
    {"Restart", &SlotOf<&E::Restart>},
    {"Stop", &SlotOf<&E::Stop>},
    {"SetPriority", &SlotOf<&E::SetPriority>},
    {"SetOutputDevice", &SlotOf<&E::SetOutputDevice>},
    {"Play", &SlotOf<&E::Play>},
    {"Close", &SlotOf<&E::Close>},
    {"GetFrequency", &SlotOf<&E::GetFrequency>},
    {"GetBitrate", &SlotOf<&E::GetBitrate>},
    {"GetLayer", &SlotOf<&E::GetLayer>},
    {"GetPlayerMode", &SlotOf<&E::GetPlayerMode>},
    {"GetCurrentPos", &SlotOf<&E::GetCurrentPos>},
    {"GetLength", &SlotOf<&E::GetLength>},
    {"ResetPlayerMode", &SlotOf<&E::ResetPlayerMode>},
    {"Seek", &SlotOf<&E::Seek>},
    {"LastError", &SlotOf<&E::LastError>},
}};

// A name the library's zero-terminated buffer of `capacity` characters holds whole.
bool FitsBuffer(const std::string& name, std::size_t capacity) {
  return name.size() <= capacity && name.find('\0') == std::string::npos;
}

}  // namespace

std::int32_t PriorityLevelOf(TPlayPriority priority) {
  for (const PriorityRow& row : PriorityTable)
    if (row.priority == priority) return row.level;
  return 0;
}

TPlayPriority PriorityOfLevel(std::int32_t level) {
  for (const PriorityRow& row : PriorityTable)
    if (row.level == level) return row.priority;
  return TPlayPriority::Normal;
}

TMPEGPlayer::TMPEGPlayer() = default;

TMPEGPlayer::~TMPEGPlayer() {
  // The library keeps the address of playEnded_ and of this component (stream mode) while a
  // stream is open; make it let go before the memory goes.
  if (libHandle_ && opened_) {
    if (playing_ && !PlayEnded()) entry_.Stop();
    entry_.Close();
  }
  // A timer outlives its application only at program exit; it is then left to the system.
  if (pollTimer_ && !(Application::HasCurrent() && &Application::Current() == timerApp_)) (void)pollTimer_.release();
  pollTimer_.reset();
}

bool TMPEGPlayer::PlayEnded() const {
  return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(playEnded_)).load() != 0;
}

void TMPEGPlayer::SetPlayEnded(bool value) { std::atomic_ref<std::uint8_t>(playEnded_).store(value ? 1 : 0); }

std::string TMPEGPlayer::LibraryPath(const std::string& pathToDLL) {
  std::string name = pathToDLL;
  if (!name.empty() && name.back() != '\\' && name.back() != ':') name += '\\';
  return name + LibraryName;
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value) {
  std::int32_t level = PriorityLevelOf(value);
  if (level == priorityLevel_) return;
  priorityLevel_ = level;
  if (libHandle_) {
    entry_.SetPriority(priorityLevel_);
    CheckLastError();
  }
}

void TMPEGPlayer::SetTimerFreq(std::int32_t value) {
  if (value == timerFreq_) return;
  timerFreq_ = value;
  // An existing poll timer keeps its interval; the value counts at the next InitLibrary.
  if (value == 0) useTimer_ = false;
}

void TMPEGPlayer::SetStreamName(const std::string& value) {
  if (value == streamName_) return;
  if (opened_) Close();
  streamName_ = value;
}

TOutputDevice TMPEGPlayer::OutputDevice() const {
  return deviceCode_ != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper;
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice value) {
  if (value == OutputDevice()) return;
  // A PCM file needs its name first; without one the samples go to the sound output.
  const bool toFile = value == TOutputDevice::pcmfile && !outFilename_.empty();
  deviceCode_ = toFile ? mpeg::DevicePcmFile : mpeg::DeviceDefaultOutput;
}

void TMPEGPlayer::CheckLoaded() const {
  if (!libHandle_) throw TMPEGError(MPEGErrorMessage(0), 0);
}

void TMPEGPlayer::CheckLastError() {
  lastErrorCode_ = entry_.LastError();
  if (lastErrorCode_ > 0) throw MPEGLibraryError(lastErrorCode_);
}

bool TMPEGPlayer::LookUpEntryPoints() {
  EntryPoints found;
  for (const ExportRow& row : ExportTable) {
    void* address = FindSymbol(libHandle_, row.name);
    if (!address) return false;
    *row.slot(found) = address;
  }
  entry_ = found;
  return true;
}

void TMPEGPlayer::InitLibrary() {
  libHandle_ = OpenLibrary(LibraryPath(pathToDLL_));
  if (!libHandle_) throw TMPEGError("Can't load MPEG library", 0);
  if (!LookUpEntryPoints()) {
    // All nineteen or none: a library that lacks one export is not used at all.
    CloseLibrary(libHandle_);
    libHandle_ = nullptr;
    entry_ = {};
    throw TMPEGError(MPEGErrorMessage(0), 0);
  }
  if (!entry_.init()) {
    std::int32_t code = entry_.LastError();
    lastErrorCode_ = code;
    CloseLibrary(libHandle_);
    libHandle_ = nullptr;
    entry_ = {};
    throw MPEGLibraryError(code);
  }
  if (Application::HasCurrent()) {
    timerApp_ = &Application::Current();
    pollTimer_ = std::make_unique<Timer>(*timerApp_);
    pollTimer_->SetEnabled(false);
    pollTimer_->SetInterval(useTimer_ && timerFreq_ > 0 ? static_cast<std::uint32_t>(timerFreq_) : 0);
    pollTimer_->OnTimer = [this](Timer& sender) { DoTimer(sender); };
  }
  streamLength_ = 0;
}

void TMPEGPlayer::Open() {
  CheckLoaded();
  if (opened_) Close();
  opened_ = false;
  if (fromStream_) {
    entry_.Open(nullptr, 1, &StreamOpen, &StreamClose, &StreamRestart, &StreamRead, &StreamSeek, &StreamGetSize, this);
  } else {
    if (streamName_.empty()) throw TMPEGError("Can't play non-specified stream", 254);
    // The library takes the name in a 512-byte buffer; a longer name is refused, not cut.
    if (!FitsBuffer(streamName_, MaxStreamName)) throw TMPEGError("Stream name does not fit the library", 3);
    entry_.Open(streamName_.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  CheckLastError();
  opened_ = true;
  playedXTimes_ = 1;
  streamLength_ = entry_.GetLength();
  CheckLastError();
  if (autoPlay_) Play();
}

void TMPEGPlayer::Play() {
  CheckLoaded();
  if (paused_) {
    SetPaused(false);
    return;
  }
  if (playing_) return;
  if (!opened_) Open();
  if (!opened_) return;
  if (playedXTimes_ > 1) {
    Restart();
    return;
  }
  entry_.SetPriority(priorityLevel_);
  CheckLastError();
  // The library takes the output name in a 260-byte buffer; a longer name is refused, not cut.
  if (!FitsBuffer(outFilename_, MaxOutFilename)) throw TMPEGError("Output file name does not fit the library", 5);
  entry_.SetOutputDevice(deviceCode_, outFilename_.c_str());
  CheckLastError();
  std::int32_t result = entry_.Play(startPos_, endPos_, &playEnded_);
  std::int32_t code = entry_.LastError();
  lastErrorCode_ = code;
  if (code > 0 || result != 0) throw MPEGLibraryError(code);
  playing_ = true;
  ++playedXTimes_;
  StartPolling();
}

void TMPEGPlayer::StartPolling() {
  if (useTimer_ && pollTimer_ && pollTimer_->Interval() != 0) {
    pollTimer_->SetEnabled(true);
    // Started from inside OnPlayEnd, the first poll waits for the timer: a stream that ends at
    // once (an output that takes samples faster than real time, a stream with one frame) must
    // not nest end handlers without bound.
    if (endHandlerDepth_ == 0) DoTimer(*pollTimer_);
  }
}

void TMPEGPlayer::SetPaused(bool value) {
  CheckLoaded();
  if (!playing_ || PlayEnded()) {
    paused_ = false;
    if (value) throw TMPEGError(MPEGErrorMessage(2), 2);
    return;
  }
  entry_.Pause(value ? 0 : 1);
  CheckLastError();
  paused_ = value;
}

void TMPEGPlayer::Stop() {
  if (!playing_ || PlayEnded()) throw TMPEGError(MPEGErrorMessage(2), 2);
  CheckLoaded();
  entry_.Stop();
  CheckLastError();
  playing_ = false;
  paused_ = false;
}

void TMPEGPlayer::Restart() {
  CheckLoaded();
  if (!opened_) throw TMPEGError(MPEGErrorMessage(2), 2);
  SetPlayEnded(false);
  entry_.Restart();
  CheckLastError();
  playing_ = true;
  ++playedXTimes_;
  StartPolling();
}

void TMPEGPlayer::Close() {
  CheckLoaded();
  opened_ = false;
  paused_ = false;
  playing_ = false;
  playedXTimes_ = 0;
  entry_.Close();
  CheckLastError();
}

std::int32_t TMPEGPlayer::PlayerMode() {
  CheckLoaded();
  std::int32_t mode = entry_.GetPlayerMode();
  CheckLastError();
  return mode;
}

std::int32_t TMPEGPlayer::CurrentPos() {
  CheckLoaded();
  std::int32_t pos = entry_.GetCurrentPos();
  CheckLastError();
  return pos;
}

void TMPEGPlayer::DoTimer(Timer& /*Sender*/) {
  if (!opened_ || !playing_) {
    if (pollTimer_) pollTimer_->SetEnabled(false);
    return;
  }
  std::int32_t pos = CurrentPos();
  if (pos > streamLength_) pos = 0;
  if (OnPosUpdate) OnPosUpdate(pos, streamLength_);
  if (PlayEnded()) {
    if (pollTimer_) pollTimer_->SetEnabled(false);
    playing_ = false;
    if (OnPlayEnd) {
      SetPlayEnded(false);
      // Last: the handler may close, open and play the next stream on this component.
      struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
      } inHandler(endHandlerDepth_);
      OnPlayEnd(*this);
    }
  }
}

// Stream callbacks: each forwards to its event or writes the fallback result.

void TMPEGPlayer::StreamOpen(void* user, bool* nonSeekable, void** context) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnOpenStream)
    self.OnOpenStream(*nonSeekable, *context);
  else
    *context = nullptr;
}

void TMPEGPlayer::StreamClose(void* user, void* context) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnCloseStream) self.OnCloseStream(context);
}

void TMPEGPlayer::StreamRestart(void* user, void* context, bool* res) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnRestartStream)
    self.OnRestartStream(context, *res);
  else
    *res = false;
}

void TMPEGPlayer::StreamRead(void* user, void* context, void* buffer, std::int32_t bytesToRead, std::int32_t* bytesRead,
                             bool* res) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnReadStream)
    self.OnReadStream(context, buffer, bytesToRead, *bytesRead, *res);
  else
    *res = false;
}

void TMPEGPlayer::StreamSeek(void* user, void* context, std::int32_t numBytes, std::int32_t moveMethod,
                             std::int32_t* res) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnSeekStream)
    self.OnSeekStream(context, numBytes, moveMethod, *res);
  else
    *res = -1;
}

void TMPEGPlayer::StreamGetSize(void* user, void* context, std::int32_t* res) {
  auto& self = *static_cast<TMPEGPlayer*>(user);
  if (self.OnGetStreamSize)
    self.OnGetStreamSize(context, *res);
  else
    *res = -1;
}

}  // namespace tavrel
