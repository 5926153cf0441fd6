// A stand-in for the MPEG decoder library that plays nothing and records every call with its
// arguments, so tests can check what the player component passes and in which order. Built
// twice: complete, and with FAKE_WITHOUT_SEEK lacking the "Seek" export. The Fake* exports let a
// test steer it: results, errors per export, the end of playback, the stream callbacks.
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C names with default visibility, so a loader can find each export by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Held by Record and by the steering calls that touch the call list or the failures.
std::mutex mutex;
std::vector<std::string> calls;
// Holds the text FakeCalls returns. Its pointer stays valid until the next FakeCalls.
std::string joined;
std::map<std::string, std::int32_t> failures;  // export -> LastError code of its next call
// Set on every recorded call: the queued failure code, or 0. LastError therefore reports the most
// recent call.
std::int32_t lastError = 0;
bool initResult = true;
std::int32_t playResult = 0;
std::int32_t position = 0;
std::int32_t length = 0;
// Open and Stop set 1, Pause sets 2 or 3, Play and Restart set 3, FakeEndPlayback sets 4 and Close
// sets 0.
std::int32_t mode = 0;
// The byte pointer from the latest Play. FakeEndPlayback writes to it.
std::uint8_t* endFlag = nullptr;
// The six stream callbacks, in the order Open takes them: open, close, restart, read, seek, size.
void* callbacks[6] = {};
void* callbackUser = nullptr;

// Writes "a" as "a" in quotes and a null pointer as null. Ptr shows only whether a pointer was
// given.
std::string Text(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }
std::string Ptr(const void* p) { return p ? "set" : "null"; }

void Record(const std::string& name, const std::string& args) {
  std::lock_guard lock(mutex);
  calls.push_back(name + "(" + args + ")");
  // A failure is used once. After FakeFailNext("Open", 5), the next Open sets lastError to 5 and
  // removes the entry, so the Open after it gets 0.
  auto failure = failures.find(name);
  if (failure != failures.end()) {
    lastError = failure->second;
    failures.erase(failure);
  } else {
    lastError = 0;
  }
}

}  // namespace

FAKE_EXPORT bool init() {
  Record("init", "");
  return initResult;
}
FAKE_EXPORT void deinit() { Record("deinit", ""); }
FAKE_EXPORT std::int32_t Open(const char* name, std::int32_t streamMode, void* open, void* close, void* restart,
                              void* read, void* seek, void* size, void* user) {
  Record("Open", Text(name) + "," + std::to_string(streamMode) + "," + Ptr(open) + "," + Ptr(close) + "," +
                     Ptr(restart) + "," + Ptr(read) + "," + Ptr(seek) + "," + Ptr(size) + "," + Ptr(user));
  void* given[6] = {open, close, restart, read, seek, size};
  // The callbacks are kept even when the Open fails.
  std::memcpy(callbacks, given, sizeof callbacks);
  callbackUser = user;
  if (lastError == 0) mode = 1;
  return lastError;
}
FAKE_EXPORT std::int32_t Pause(std::uint8_t resume) {
  Record("Pause", std::to_string(resume));
  // A nonzero resume sets 3 and zero sets 2. The mode changes only on success.
  if (lastError == 0) mode = resume ? 3 : 2;
  return lastError;
}
FAKE_EXPORT std::int32_t Restart() {
  Record("Restart", "");
  if (lastError == 0) mode = 3;
  return lastError;
}
FAKE_EXPORT std::int32_t Stop() {
  Record("Stop", "");
  if (lastError == 0) mode = 1;
  return lastError;
}
FAKE_EXPORT std::int32_t SetPriority(std::int32_t level) {
  Record("SetPriority", std::to_string(level));
  return lastError;
}
FAKE_EXPORT std::int32_t SetOutputDevice(std::int32_t device, const char* file) {
  Record("SetOutputDevice", std::to_string(device) + "," + Text(file));
  return lastError;
}
FAKE_EXPORT std::int32_t Play(std::int32_t startPos, std::int32_t endPos, std::uint8_t* flag) {
  Record("Play", std::to_string(startPos) + "," + std::to_string(endPos) + "," + Ptr(flag));
  endFlag = flag;
  // Play returns playResult, not lastError. A queued failure only keeps the mode from changing.
  if (lastError == 0 && playResult == 0) mode = 3;
  return playResult;
}
FAKE_EXPORT std::int32_t Close() {
  Record("Close", "");
  // Close sets the mode to 0 even when it fails.
  mode = 0;
  return lastError;
}
FAKE_EXPORT std::int32_t GetFrequency() {
  // The format queries return fixed values whatever was opened.
  Record("GetFrequency", "");
  return 44100;
}
FAKE_EXPORT std::int32_t GetBitrate() {
  Record("GetBitrate", "");
  return 128;
}
FAKE_EXPORT std::int32_t GetLayer() {
  Record("GetLayer", "");
  return 3;
}
FAKE_EXPORT std::int32_t GetPlayerMode() {
  Record("GetPlayerMode", "");
  return mode;
}
FAKE_EXPORT std::int32_t GetCurrentPos() {
  Record("GetCurrentPos", "");
  return position;
}
FAKE_EXPORT std::int32_t GetLength() {
  Record("GetLength", "");
  return length;
}
FAKE_EXPORT std::int32_t ResetPlayerMode() {
  // Does not change the mode.
  Record("ResetPlayerMode", "");
  return 0;
}
#ifndef FAKE_WITHOUT_SEEK
// Left out of the FAKE_WITHOUT_SEEK build, so that a loader can find the library without this
// export.
FAKE_EXPORT std::int32_t Seek(std::int32_t pos) {
  Record("Seek", std::to_string(pos));
  return lastError;
}
#endif
// Not recorded, so reading the code does not reset it.
FAKE_EXPORT std::int32_t LastError() { return lastError; }

// Steering.
FAKE_EXPORT void FakeReset() {
  // Puts every result, failure and pointer back to its starting value.
  std::lock_guard lock(mutex);
  calls.clear();
  failures.clear();
  lastError = 0;
  initResult = true;
  playResult = 0;
  position = 0;
  length = 0;
  mode = 0;
  endFlag = nullptr;
  std::memset(callbacks, 0, sizeof callbacks);
  callbackUser = nullptr;
}
FAKE_EXPORT void FakeClearCalls() {
  std::lock_guard lock(mutex);
  calls.clear();
}
// The calls since the last reset, one per line, LastError left out.
FAKE_EXPORT const char* FakeCalls() {
  std::lock_guard lock(mutex);
  joined.clear();
  for (const std::string& call : calls) joined += call + "\n";
  return joined.c_str();
}
FAKE_EXPORT void FakeFailNext(const char* exportName, std::int32_t code) {
  std::lock_guard lock(mutex);
  // A second call for the same export replaces the code that is waiting.
  failures[exportName] = code;
}
FAKE_EXPORT void FakeSetInitResult(bool ok) { initResult = ok; }
FAKE_EXPORT void FakeSetPlayResult(std::int32_t result) { playResult = result; }
FAKE_EXPORT void FakeSetPosition(std::int32_t pos) { position = pos; }
FAKE_EXPORT void FakeSetLength(std::int32_t len) { length = len; }
// Ends the playback the way the real library does: the end flag byte becomes 1.
FAKE_EXPORT bool FakeEndPlayback() {
  // False before any Play has handed over a flag.
  if (!endFlag) return false;
  // Stored atomically with release order, because the byte may be read by another thread.
  __atomic_store_n(endFlag, std::uint8_t{1}, __ATOMIC_RELEASE);
  mode = 4;
  return true;
}
FAKE_EXPORT void* FakeCallback(std::int32_t index) { return callbacks[index]; }
FAKE_EXPORT void* FakeCallbackUser() { return callbackUser; }
