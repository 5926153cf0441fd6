/*
 * Wraps a Win32 window of one shared class whose procedure reaches its Win32Window object through
 * GWLP_USERDATA. OnMessage sees each message first and may claim it; OnResize and OnDestroyed
 * follow size and destruction. Painting is double-buffered. Paint records the update region's
 * rectangles and makes sure a 32-bit top-down DIB section the size of the client area exists. It
 * then lets OnPaint write into it through Present, which copies 24-bit pixels only inside those
 * rectangles, and blits just those rectangles to the screen.
 */
#include "backends/win32/Win32Window.h"

#include <algorithm>
#include <memory>

#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32Resources.h"

namespace tavrel {
namespace {

// The one class for every window Create makes; registered once per process by RegisterOnce.
constexpr wchar_t kClassName[] = L"TavrelShowWindow";
// More rectangles than this in one update region become their bounding box: one larger copy is
// cheaper than many small ones.
constexpr std::size_t kMaxPaintRects = 32;

}  // namespace

// The small icon size is for a title bar, the large one otherwise. LR_SHARED leaves the handle to
// the system, so it is never destroyed here.
HICON ProgramIcon(bool titleBar) {
  const int side = GetSystemMetrics(titleBar ? SM_CXSMICON : SM_CXICON);
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TAVREL_ICON), IMAGE_ICON, side, side,
                                       LR_DEFAULTCOLOR | LR_SHARED));
}

namespace {

bool RegisterOnce() {
  // The function-local static runs the registration once and keeps its result, so after a failure
  // every later Create fails without retrying.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Create swaps in Procedure after CreateWindowExW returns, so the messages sent during
    // creation go to DefWindowProcW.
    windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once it knows its object
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon, for the task switcher (none where the program has no resources).
    windowClass.hIcon = ProgramIcon(false);
    windowClass.hIconSm = ProgramIcon(true);
    windowClass.hbrBackground = nullptr;  // nothing is erased before a paint
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The rectangles of the update region, or its bounding box when there are many.
std::vector<Rect> UpdateRects(HWND window) {
  std::vector<Rect> rects;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region) return rects;
  // This must run before BeginPaint, which empties the update region; a result above NULLREGION
  // means the region holds at least one rectangle.
  if (GetUpdateRgn(window, region, FALSE) > NULLREGION) {
    // Asked with no buffer, GetRegionData returns the number of bytes the region's data needs.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size && GetRegionData(region, size, data) == size) {
      const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
      // For example, 40 rectangles become their single bounding box, while 32 or fewer are kept
      // one by one.
      if (data->rdh.nCount > kMaxPaintRects) {
        rects.push_back(RectOf(data->rdh.rcBound));
      } else {
        for (DWORD i = 0; i < data->rdh.nCount; ++i) rects.push_back(RectOf(r[i]));
      }
    }
  }
  DeleteObject(region);
  return rects;
}

// Reads a pixel stored blue, green, red into a Colour with red in the low byte.
Colour ColourAt(const std::uint8_t* bgr) { return Colour(bgr[2]) | Colour(bgr[1]) << 8 | Colour(bgr[0]) << 16; }

}  // namespace

std::unique_ptr<Win32Window> Win32Window::Create(DWORD exStyle, DWORD style, const wchar_t* caption, RECT bounds,
                                                 HWND parent) {
  if (!RegisterOnce()) return nullptr;
  std::unique_ptr<Win32Window> window(new Win32Window());
  HWND handle =
      CreateWindowExW(exStyle, kClassName, caption, style, bounds.left, bounds.top, bounds.right - bounds.left,
                      bounds.bottom - bounds.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // On failure the unique_ptr frees the object that never got a window.
  if (!handle) return nullptr;
  window->window_ = handle;
  // The object is stored before the procedure is set, so the first message Procedure sees already
  // finds it.
  SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::Procedure));
  return window;
}

Win32Window::~Win32Window() {
  // With the user data cleared first, the messages DestroyWindow sends fall to DefWindowProcW, so
  // no callback runs from the destructor.
  if (window_ && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  ReleaseStore();
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Null before Create stores the object, and after WM_DESTROY or the destructor clears it.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Receive(message, wParam, lParam);
}

LRESULT Win32Window::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A true return claims the message, and `result` is what the system gets back.
  if (OnMessage && OnMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything; erasing first would flicker
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      if (OnResize) OnResize();
      // Invalidates the whole client area without erasing, so the next paint rebuilds the store at
      // the new size.
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_DPICHANGED:
      // lParam points at the system's suggested window rectangle for the new scale.
      FollowDpiChange(*reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY: {
      HWND gone = window_;
      window_ = nullptr;
      // From here, further messages for this handle go straight to DefWindowProcW.
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      if (OnDestroyed) OnDestroyed();
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Window::FollowDpiChange(const RECT& suggested) {
  RECT place = suggested;
  // A window marked this way takes its monitor's rectangle in physical pixels, ignoring the
  // suggested rectangle.
  if (CoversMonitor) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) place = monitor.rcMonitor;
  }
  SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32Window::ClientRect() const {
  RECT r{};
  if (window_) GetClientRect(window_, &r);
  // Always at 0,0; an empty rectangle when the window is gone.
  return {0, 0, r.right - r.left, r.bottom - r.top};
}

std::int32_t Win32Window::DotsPerInch() const {
  // ScreenDotsPerInch stands in once the window is gone.
  return window_ ? static_cast<std::int32_t>(DpiOfWindow(window_)) : ScreenDotsPerInch;
}

void Win32Window::Invalidate(const Rect& area) {
  // For example, -10,-10 to 50,50 in a 640x480 window invalidates 0,0 to 50,50; nothing outside
  // the client area is ever invalidated.
  const Rect inside = area.normalized().intersected(ClientRect());
  if (inside.isEmpty() || !window_) return;
  const RECT r{inside.Left, inside.Top, inside.Right, inside.Bottom};
  InvalidateRect(window_, &r, FALSE);
}

void Win32Window::Update() {
  if (window_) UpdateWindow(window_);
}

bool Win32Window::EnsureStore() {
  const Rect client = ClientRect();
  if (client.isEmpty()) return false;
  // The store is kept while the client size stays the same; any change of size rebuilds it.
  if (store_ && storeWidth_ == client.width() && storeHeight_ == client.height()) return true;
  ReleaseStore();
  HDC screen = GetDC(window_);
  storeDc_ = CreateCompatibleDC(screen);
  ReleaseDC(window_, screen);
  if (!storeDc_) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.width();
  // A negative height makes row 0 the top row, so row y starts at storeBits_ + y * storeWidth_.
  info.bmiHeader.biHeight = -client.height();  // top-down, like our bitmaps
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  store_ = CreateDIBSection(storeDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!store_ || !bits) {
    ReleaseStore();
    return false;
  }
  storeBits_ = static_cast<std::uint32_t*>(bits);
  storeWidth_ = client.width();
  storeHeight_ = client.height();
  std::fill_n(storeBits_, std::size_t(storeWidth_) * std::size_t(storeHeight_), 0u);  // black, as designed
  // Keeps the DC's original bitmap so that ReleaseStore can select it back before deleting the DIB
  // section.
  storeWas_ = SelectObject(storeDc_, store_);
  return true;
}

void Win32Window::ReleaseStore() {
  // The DIB section must be selected out of the DC before DeleteObject can free it.
  if (storeDc_ && storeWas_) SelectObject(storeDc_, storeWas_);
  if (store_) DeleteObject(store_);
  if (storeDc_) DeleteDC(storeDc_);
  storeDc_ = nullptr;
  store_ = nullptr;
  storeWas_ = nullptr;
  storeBits_ = nullptr;
  storeWidth_ = storeHeight_ = 0;
}

void Win32Window::Paint() {
  // Taken before BeginPaint validates the region; Present clips to these rectangles while OnPaint
  // runs.
  painting_ = UpdateRects(window_);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (!dc) return;
  if (EnsureStore()) {
    ++paints_;
    // Finishes any pending GDI work on the DIB section before the CPU writes its bits.
    GdiFlush();  // the store's pixels are ours to write now
    if (OnPaint) OnPaint();
    for (const Rect& r : painting_) {
      // Only the invalid rectangles are copied from the store; the rest of the window keeps what
      // it showed.
      BitBlt(dc, r.Left, r.Top, r.width(), r.height(), storeDc_, r.Left, r.Top, SRCCOPY);
    }
  }
  EndPaint(window_, &paint);
  // Emptied after the paint, so a Present outside a paint writes nothing.
  painting_.clear();
}

void Win32Window::Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) {
  // Does nothing before the store exists.
  if (!storeBits_ || pixels.isEmpty()) return;
  const Rect placed{at.x, at.y, at.x + pixels.width(), at.y + pixels.height()};
  const Rect storeRect{0, 0, storeWidth_, storeHeight_};
  for (const Rect& clip : painting_) {
    // For example, a 100x100 bitmap at 600,400 in a 640x480 store writes at most 40x80 pixels per
    // rectangle.
    const Rect area = clip.intersected(placed).intersected(storeRect);
    if (area.isEmpty()) continue;
    pixelsPresented_ += std::uint64_t(area.width()) * std::uint64_t(area.height());
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
      // Source pixels are 3 bytes each, counted from the bitmap's own origin at `at`.
      const std::uint8_t* src = pixels.row(y - at.y) + std::size_t(area.Left - at.x) * 3;
      std::uint32_t* out = storeBits_ + std::size_t(y) * storeWidth_ + area.Left;
      const std::int32_t n = area.width();
      if (!leaveOut) {
        for (std::int32_t x = 0; x < n; ++x, src += 3) {
          // Blue, green, red bytes go into a 32-bit pixel with blue in the low byte, the layout of
          // a BI_RGB DIB.
          out[x] = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8 | std::uint32_t(src[2]) << 16;
        }
      } else {
        // Pixels of the left-out colour keep what the window showed there.
        for (std::int32_t x = 0; x < n; ++x, src += 3) {
          // Compared as a Colour with red in the low byte, as ColourAt builds it.
          if (ColourAt(src) == *leaveOut) continue;
          out[x] = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8 | std::uint32_t(src[2]) << 16;
        }
      }
    }
  }
}

}  // namespace tavrel
