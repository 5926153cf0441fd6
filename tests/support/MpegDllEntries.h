// The decoder library the build made (libmpegdll.so, on Windows mpegdll.dll beside the saver),
// loaded through the platform's library loading, with its nineteen entry points looked up by
// name. Construction fails with the name of a missing export.
#pragma once

#include <stdexcept>
#include <string>

#include "music/MPEGLibrary.h"
#include "platform/system/Library.h"
#include "support/MpegDllMemoryStream.h"

namespace tavrel::test {

inline std::string BuiltMpegDll() {
#ifdef _WIN32
  return std::string(TAVREL_BIN_DIR) + "/mpegdll.dll";
#else
  return std::string(TAVREL_LIB_DIR) + "/libmpegdll.so";
#endif
}

struct MpegDllEntries {
  MpegDllEntries() : handle(OpenLibrary(BuiltMpegDll())) {
    if (!handle) throw std::runtime_error(BuiltMpegDll() + ": " + LastLibraryError());
    Get(init, "init");
    Get(deinit, "deinit");
    Get(Open, "Open");
    Get(Pause, "Pause");
    Get(Restart, "Restart");
    Get(Stop, "Stop");
    Get(SetPriority, "SetPriority");
    Get(SetOutputDevice, "SetOutputDevice");
    Get(Play, "Play");
    Get(Close, "Close");
    Get(GetFrequency, "GetFrequency");
    Get(GetBitrate, "GetBitrate");
    Get(GetLayer, "GetLayer");
    Get(GetPlayerMode, "GetPlayerMode");
    Get(GetCurrentPos, "GetCurrentPos");
    Get(GetLength, "GetLength");
    Get(ResetPlayerMode, "ResetPlayerMode");
    Get(Seek, "Seek");
    Get(LastError, "LastError");
  }
  ~MpegDllEntries() { CloseLibrary(handle); }
  MpegDllEntries(const MpegDllEntries&) = delete;
  MpegDllEntries& operator=(const MpegDllEntries&) = delete;

  template <typename F>
  void Get(F& slot, const char* name) {
    slot = reinterpret_cast<F>(FindSymbol(handle, name));
    if (!slot) throw std::runtime_error(std::string("missing export ") + name);
  }

  // File mode Open; the call's error code.
  std::int32_t OpenFile(const std::string& name) {
    Open(name.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return LastError();
  }

  // Stream mode Open, reading `stream` through its callbacks; the call's error code.
  std::int32_t OpenStream(MemoryStream& stream) {
    Open(nullptr, 1, &MemoryStream::OpenCb, &MemoryStream::CloseCb, &MemoryStream::RestartCb, &MemoryStream::ReadCb,
         &MemoryStream::SeekCb, &MemoryStream::SizeCb, &stream);
    return LastError();
  }

  LibraryHandle handle;
  mpeg::InitProc init;
  mpeg::DeinitProc deinit;
  mpeg::OpenProc Open;
  mpeg::PauseProc Pause;
  mpeg::RestartProc Restart;
  mpeg::StopProc Stop;
  mpeg::SetPriorityProc SetPriority;
  mpeg::SetOutputDeviceProc SetOutputDevice;
  mpeg::PlayProc Play;
  mpeg::CloseProc Close;
  mpeg::GetFrequencyProc GetFrequency;
  mpeg::GetBitrateProc GetBitrate;
  mpeg::GetLayerProc GetLayer;
  mpeg::GetPlayerModeProc GetPlayerMode;
  mpeg::GetCurrentPosProc GetCurrentPos;
  mpeg::GetLengthProc GetLength;
  mpeg::ResetPlayerModeProc ResetPlayerMode;
  mpeg::SeekProc Seek;
  mpeg::LastErrorProc LastError;
};

}  // namespace tavrel::test
