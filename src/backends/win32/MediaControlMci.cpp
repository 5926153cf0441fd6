#include "backends/win32/MediaControlMci.h"

#include <windows.h>
// windows.h first: the multimedia header rests on its types.
#include <mmsystem.h>

#include <string>

#include "platform/os/win32/WideText.h"

namespace tavrel {

namespace {

constexpr wchar_t kWindowClass[] = L"TavrelMediaControl";

std::string MciErrorText(MCIERROR error) {
  wchar_t text[256] = {};
  if (!mciGetErrorStringW(error, text, 256)) return "media control error " + std::to_string(error);
  return win32::Utf8(text);
}

class MciMediaControl final : public MediaControl {
 public:
  MciMediaControl() {
    static const ATOM windowClass = [] {
      WNDCLASSW type{};
      type.lpfnWndProc = &Procedure;
      type.hInstance = GetModuleHandleW(nullptr);
      type.lpszClassName = kWindowClass;
      return RegisterClassW(&type);
    }();
    if (!windowClass) throw MediaControlError("the media control's window class cannot be registered");
    // A message-only window: never seen, it only receives the notices.
    window_ =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw MediaControlError("the media control's window cannot be made");
    static unsigned next = 0;
    alias_ = L"tavrel_music_" + std::to_wstring(++next);
  }

  ~MciMediaControl() override {
    Close();
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }

  void Close() override {
    if (!device_) return;
    device_ = 0;  // a notice the close causes (aborted) finds no device
    playing_ = false;
    Send(L"close " + alias_);
  }

  void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
  const std::string& FileName() const override { return fileName_; }

  void Open() override {
    Close();
    // The name goes into a command string between quotes; a quote in it could end the name and
    // add words to the command, and no Windows file name holds one.
    if (fileName_.empty() || fileName_.find('"') != std::string::npos)
      throw MediaControlError("\"" + fileName_ + "\": not a file name the media control can open");
    const std::wstring command = L"open \"" + win32::WidePath(fileName_) + L"\" alias " + alias_;
    if (const MCIERROR error = Send(command))
      throw MediaControlError(fileName_ + ": cannot be opened: " + MciErrorText(error));
    device_ = mciGetDeviceIDW(alias_.c_str());
    if (!device_) {
      Send(L"close " + alias_);
      throw MediaControlError(fileName_ + ": the media control lost the device it opened");
    }
  }

  void Play() override {
    if (!device_) throw MediaControlError("no file is open to play");
    // Milliseconds, so that "from 0" is the beginning whatever the device's own unit.
    Send(L"set " + alias_ + L" time format milliseconds");
    if (const MCIERROR error = Send(L"play " + alias_ + L" from 0 notify")) {
      playing_ = false;
      throw MediaControlError(fileName_ + ": cannot be played: " + MciErrorText(error));
    }
    playing_ = true;
  }

  bool Playing() const override {
    if (!device_ || !playing_) return false;
    wchar_t mode[64] = {};
    if (mciSendStringW((L"status " + alias_ + L" mode").c_str(), mode, 64, nullptr) != 0) return false;
    return std::wstring(mode) == L"playing";
  }

  void Stop() override {
    if (!device_) return;
    playing_ = false;
    Send(L"stop " + alias_);
  }

 private:
  MCIERROR Send(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, window_); }

  // A notice of the device's play command. A track that played to its end, or that the device
  // could not go on with, moves the playlist on; the notices that our own stop, close or new play
  // cause (aborted, superseded) do not, nor a notice of a device closed since. Some devices (Wine's
  // for the media framework, which plays MP3) send 0 for their device: the window is this
  // control's alone, so such a notice is taken as the open device's.
  void Notified(WPARAM outcome, LPARAM device) {
    const auto from = static_cast<MCIDEVICEID>(device);
    if (!device_ || (from != device_ && from != 0)) return;
    if (outcome != MCI_NOTIFY_SUCCESSFUL && outcome != MCI_NOTIFY_FAILURE) return;
    if (!playing_) return;
    playing_ = false;
    if (OnNotify) OnNotify(*this);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == MM_MCINOTIFY) {
      if (auto* control = reinterpret_cast<MciMediaControl*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        control->Notified(wParam, lParam);
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::wstring alias_;
  std::string fileName_;
  MCIDEVICEID device_ = 0;
  bool playing_ = false;
};

}  // namespace

std::unique_ptr<MediaControl> MakeMciMediaControl() { return std::make_unique<MciMediaControl>(); }

}  // namespace tavrel
