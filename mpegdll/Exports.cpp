// The nineteen C exports of the library. Each one runs its call on the single Player and keeps
// the call's error code for LastError. Calls that change state are serialised by one mutex; the
// stream callbacks must not call back into the library.
//
// The names are exported undecorated, as the player component looks them up, with the C calling
// convention of the platform (on 64-bit Windows there is only one).
#include <atomic>
#include <mutex>
#include <type_traits>

#include "Player.h"
#include "music/MPEGLibrary.h"

#ifdef _WIN32
#define MPEGDLL_EXPORT extern "C" __declspec(dllexport)
#else
#define MPEGDLL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using namespace tavrel;

std::mutex callMutex;
std::atomic<std::int32_t> lastError{0};
std::atomic<bool> ready{false};

// Made on first use. Not a static object: at program exit the host's own static objects (a
// player component among them) may still call the library, and a library's unload comes after
// those, while its static objects would go before.
mpegdll::Player* player = nullptr;

mpegdll::Player& ThePlayer() {
  if (!player) player = new mpegdll::Player;
  return *player;
}

#ifndef _WIN32
// Destroyed when the library is unloaded. Windows unloads a library under the loader's lock,
// where waiting for the playback thread to end would hang; there the process's end reclaims the
// player (the host never unloads the library while it plays).
__attribute__((destructor)) void DestroyPlayer() {
  delete player;
  player = nullptr;
}
#endif

// Runs a state-changing call: refused with "incorrect mode" before init.
template <typename Call>
std::int32_t Guarded(Call call) {
  std::lock_guard lock(callMutex);
  std::int32_t code = ready.load() ? call(ThePlayer()) : mpeg::ErrorMode;
  lastError = code;
  return code;
}

// Runs a query; before init it gives 0 and "incorrect mode".
template <typename Query>
std::int32_t Queried(Query query) {
  if (!ready.load()) {
    lastError = mpeg::ErrorMode;
    return 0;
  }
  lastError = mpeg::ErrorNone;
  return query(ThePlayer());
}

}  // namespace

MPEGDLL_EXPORT bool init() {
  std::lock_guard lock(callMutex);
  bool ok = mpegdll::DecodingAvailable();
  if (ok) ThePlayer();  // made here, under the lock, before any query can see `ready`
  ready = ok;
  lastError = ok ? mpeg::ErrorNone : mpeg::ErrorDecoder;
  return ok;
}

MPEGDLL_EXPORT void deinit() {
  std::lock_guard lock(callMutex);
  if (ready.load()) ThePlayer().Close();
  ready = false;
  lastError = mpeg::ErrorNone;
}

MPEGDLL_EXPORT std::int32_t Open(const char* name, std::int32_t streamMode, mpeg::OpenStreamProc openStream,
                                 mpeg::CloseStreamProc closeStream, mpeg::RestartStreamProc restartStream,
                                 mpeg::ReadStreamProc readStream, mpeg::SeekStreamProc seekStream,
                                 mpeg::GetStreamSizeProc getStreamSize, void* user) {
  mpegdll::StreamCallbacks callbacks{openStream, closeStream,   restartStream, readStream,
                                     seekStream, getStreamSize, user};
  return Guarded([&](mpegdll::Player& p) { return p.Open(name, streamMode != 0, callbacks); });
}

MPEGDLL_EXPORT std::int32_t Pause(std::uint8_t resume) {
  return Guarded([&](mpegdll::Player& p) { return p.Pause(resume != 0); });
}

MPEGDLL_EXPORT std::int32_t Restart() {
  return Guarded([](mpegdll::Player& p) { return p.Restart(); });
}

MPEGDLL_EXPORT std::int32_t Stop() {
  return Guarded([](mpegdll::Player& p) { return p.Stop(); });
}

MPEGDLL_EXPORT std::int32_t SetPriority(std::int32_t level) {
  return Guarded([&](mpegdll::Player& p) { return p.SetPriority(level); });
}

MPEGDLL_EXPORT std::int32_t SetOutputDevice(std::int32_t device, const char* outFile) {
  return Guarded([&](mpegdll::Player& p) { return p.SetOutputDevice(device, outFile); });
}

MPEGDLL_EXPORT std::int32_t Play(std::int32_t startPos, std::int32_t endPos, std::uint8_t* endFlag) {
  return Guarded([&](mpegdll::Player& p) { return p.Play(startPos, endPos, endFlag); });
}

MPEGDLL_EXPORT std::int32_t Close() {
  return Guarded([](mpegdll::Player& p) { return p.Close(); });
}

MPEGDLL_EXPORT std::int32_t GetFrequency() {
  return Queried([](mpegdll::Player& p) { return p.Frequency(); });
}

MPEGDLL_EXPORT std::int32_t GetBitrate() {
  return Queried([](mpegdll::Player& p) { return p.Bitrate(); });
}

MPEGDLL_EXPORT std::int32_t GetLayer() {
  return Queried([](mpegdll::Player& p) { return p.Layer(); });
}

MPEGDLL_EXPORT std::int32_t GetPlayerMode() {
  return Queried([](mpegdll::Player& p) { return p.Mode(); });
}

MPEGDLL_EXPORT std::int32_t GetCurrentPos() {
  return Queried([](mpegdll::Player& p) { return p.CurrentPosMs(); });
}

MPEGDLL_EXPORT std::int32_t GetLength() {
  return Queried([](mpegdll::Player& p) { return p.LengthMs(); });
}

MPEGDLL_EXPORT std::int32_t ResetPlayerMode() {
  return Guarded([](mpegdll::Player& p) { return p.ResetMode(); });
}

MPEGDLL_EXPORT std::int32_t Seek(std::int32_t pos) {
  return Guarded([&](mpegdll::Player& p) { return p.Seek(pos); });
}

MPEGDLL_EXPORT std::int32_t LastError() { return lastError.load(); }

// The exports match the types the player component looks them up with.
static_assert(std::is_same_v<decltype(&init), mpeg::InitProc>);
static_assert(std::is_same_v<decltype(&deinit), mpeg::DeinitProc>);
static_assert(std::is_same_v<decltype(&Open), mpeg::OpenProc>);
static_assert(std::is_same_v<decltype(&Pause), mpeg::PauseProc>);
static_assert(std::is_same_v<decltype(&Restart), mpeg::RestartProc>);
static_assert(std::is_same_v<decltype(&Stop), mpeg::StopProc>);
static_assert(std::is_same_v<decltype(&SetPriority), mpeg::SetPriorityProc>);
static_assert(std::is_same_v<decltype(&SetOutputDevice), mpeg::SetOutputDeviceProc>);
static_assert(std::is_same_v<decltype(&Play), mpeg::PlayProc>);
static_assert(std::is_same_v<decltype(&Close), mpeg::CloseProc>);
static_assert(std::is_same_v<decltype(&GetFrequency), mpeg::GetFrequencyProc>);
static_assert(std::is_same_v<decltype(&GetBitrate), mpeg::GetBitrateProc>);
static_assert(std::is_same_v<decltype(&GetLayer), mpeg::GetLayerProc>);
static_assert(std::is_same_v<decltype(&GetPlayerMode), mpeg::GetPlayerModeProc>);
static_assert(std::is_same_v<decltype(&GetCurrentPos), mpeg::GetCurrentPosProc>);
static_assert(std::is_same_v<decltype(&GetLength), mpeg::GetLengthProc>);
static_assert(std::is_same_v<decltype(&ResetPlayerMode), mpeg::ResetPlayerModeProc>);
static_assert(std::is_same_v<decltype(&Seek), mpeg::SeekProc>);
static_assert(std::is_same_v<decltype(&LastError), mpeg::LastErrorProc>);
