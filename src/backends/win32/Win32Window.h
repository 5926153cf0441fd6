// A window of the platform layer's window interface (platform/Window.h) over a Win32 window.
//
// What the window shows is kept in a 32-bit DIB section of its client size (the back store).
// Invalidate marks rectangles with InvalidateRect without erasing (WM_ERASEBKGND answers 1); the
// system gathers them into the update region. Update (UpdateWindow) and every WM_PAINT the system
// sends run OnPaint with that region as the clip: Present writes pixels into the back store only
// inside it, and only the region's rectangles are copied to the screen (BitBlt), so a frame that
// changed one rectangle puts only that rectangle on the screen, and nothing ever flickers.
//
// The owner gives the window procedure's other messages a look first through OnMessage. Main
// thread only. The window is destroyed with this object unless it is already gone.
//
// Sizes are the monitor's physical pixels (the program is per-monitor aware, Win32Dpi.h). When
// the scale of the window's monitor changes, or the window moves to a monitor of another scale
// (WM_DPICHANGED), it takes the place the system suggests, or, when it covers its monitor (the
// show), covers that monitor again; either way WM_SIZE follows and OnResize with it, so what it
// shows follows its new size.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Window.h"

namespace tavrel {

// The program's icon (resource TAVREL_ICON) in the size of a title bar (`titleBar`) or of the task
// switcher; null where the program has none. Shared: never destroyed.
HICON ProgramIcon(bool titleBar);

class Win32Window final : public Window {
 public:
  // Registers the window class once and makes the window (hidden unless `style` has WS_VISIBLE).
  // Null when the system refuses; GetLastError says why.
  static std::unique_ptr<Win32Window> Create(DWORD exStyle, DWORD style, const wchar_t* caption, RECT bounds,
                                             HWND parent);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  Rect ClientRect() const override;
  void Invalidate(const Rect& area) override;
  void Update() override;
  void Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) override;
  // The dots per inch of the window's monitor, as the system tells a per-monitor aware program.
  std::int32_t DotsPerInch() const override;

  HWND Handle() const { return window_; }
  // Messages of this window before the default handling: return true with `result` set to stop it.
  std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> OnMessage;
  // Runs when the system destroys the window (with its parent, for instance).
  std::function<void()> OnDestroyed;
  // A window that covers its monitor keeps covering it, pixel for pixel, when the monitor's scale
  // changes, instead of taking the system's suggested place (which keeps its size to the eye).
  bool CoversMonitor = false;

  // Counts, for measurements: paints and the pixels sent to the screen.
  std::uint64_t Paints() const { return paints_; }
  std::uint64_t PixelsPresented() const { return pixelsPresented_; }

 private:
  Win32Window() = default;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void FollowDpiChange(const RECT& suggested);
  bool EnsureStore();
  void ReleaseStore();

  HWND window_ = nullptr;
  HDC storeDc_ = nullptr;
  HBITMAP store_ = nullptr;
  HGDIOBJ storeWas_ = nullptr;
  std::uint32_t* storeBits_ = nullptr;
  std::int32_t storeWidth_ = 0, storeHeight_ = 0;
  std::vector<Rect> painting_;
  std::uint64_t paints_ = 0;
  std::uint64_t pixelsPresented_ = 0;
};

}  // namespace tavrel
