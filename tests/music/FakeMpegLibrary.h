// Access from the tests to the recording fake of the MPEG decoder library (fake/FakeMpegDll.cpp):
// the tests open the same file as the player component, so both see one library instance.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::test {

class FakeMpegLibrary {
 public:
  explicit FakeMpegLibrary(const std::string& folder) {
    std::string path = folder + "/libmpegdll.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error("cannot load the fake library " + path);
  }
  ~FakeMpegLibrary() { dlclose(handle_); }
  FakeMpegLibrary(const FakeMpegLibrary&) = delete;
  FakeMpegLibrary& operator=(const FakeMpegLibrary&) = delete;

  // Back to a fresh library: no calls, no failures, mode 0, no end flag.
  void Reset() { Get<void (*)()>("FakeReset")(); }
  // Forgets the calls so far; the library's state stays.
  void ClearCalls() { Get<void (*)()>("FakeClearCalls")(); }
  // The calls since the last reset, e.g. "Play(0,0,set)".
  std::vector<std::string> Calls() {
    std::istringstream lines(Get<const char* (*)()>("FakeCalls")());
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    return calls;
  }
  void FailNext(const std::string& exportName, std::int32_t code) {
    Get<void (*)(const char*, std::int32_t)>("FakeFailNext")(exportName.c_str(), code);
  }
  void SetInitResult(bool ok) { Get<void (*)(bool)>("FakeSetInitResult")(ok); }
  void SetPlayResult(std::int32_t r) { Get<void (*)(std::int32_t)>("FakeSetPlayResult")(r); }
  void SetPosition(std::int32_t p) { Get<void (*)(std::int32_t)>("FakeSetPosition")(p); }
  void SetLength(std::int32_t l) { Get<void (*)(std::int32_t)>("FakeSetLength")(l); }
  bool EndPlayback() { return Get<bool (*)()>("FakeEndPlayback")(); }
  void* Callback(int index) { return Get<void* (*)(std::int32_t)>("FakeCallback")(index); }
  void* CallbackUser() { return Get<void* (*)()>("FakeCallbackUser")(); }

 private:
  template <typename F>
  F Get(const char* name) {
    void* address = dlsym(handle_, name);
    if (!address) throw std::runtime_error(std::string("fake library lacks ") + name);
    return reinterpret_cast<F>(address);
  }
  void* handle_;
};

}  // namespace tavrel::test
