#include "backends/sdl/SdlWindow.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "backends/sdl/SdlWindowBuffers.h"
#include "backends/sdl/X11Support.h"

namespace tavrel {
namespace {

// More pending rectangles than this become their bounding box.
constexpr std::size_t kMaxPendingRects = 32;

bool IsXrgb32(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
         format->Bmask == 0x000000FFu;
}

Colour ColourAt(const std::uint8_t* bgr) { return Colour(bgr[2]) | Colour(bgr[1]) << 8 | Colour(bgr[0]) << 16; }

}  // namespace

bool WindowCanBeDrawn(SDL_Window* window, const char* what) {
  if (WaylandPresenter::For(window) || SDL_GetWindowSurface(window)) return true;
  std::cerr << "tavrel: " << what << " has no surface to draw on (video driver " << SDL_GetCurrentVideoDriver()
            << "): " << SDL_GetError() << "\n";
  return false;
}

SdlWindow::SdlWindow(SDL_Window* window) : window_(window), wayland_(WaylandPresenter::For(window)) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!wayland_ && driver && std::strcmp(driver, "x11") == 0) desktopDotsPerInch_ = X11DotsPerInch();
}

std::int32_t SdlWindow::DotsPerInch() const {
  return wayland_ ? ScreenDotsPerInch * wayland_->Scale() : desktopDotsPerInch_;
}

SdlWindow::~SdlWindow() {
  wayland_.reset();  // our surface goes before the window it lies on
  if (window_) SDL_DestroyWindow(window_);
}

Rect SdlWindow::ClientRect() const {
  if (wayland_) {
    const auto size = wayland_->PixelSize();
    return {0, 0, size.width, size.height};
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {0, 0, w, h};
}

SDL_Surface* SdlWindow::Surface() { return SDL_GetWindowSurface(window_); }

void SdlWindow::Invalidate(const Rect& area) {
  const Rect inside = area.normalized().intersected(ClientRect());
  if (inside.isEmpty()) return;
  AddPendingRect(pending_, inside);
}

void SdlWindow::Update() {
  if (wayland_) {
    // A new scale is a new size in pixels: the stage takes it before anything is painted.
    if (wayland_->TakeNews() && OnResize) OnResize();
    if (wayland_->NeedsWholeFrame()) pending_.assign(1, ClientRect());
  }
  if (pending_.empty()) return;
  painting_ = std::move(pending_);
  pending_.clear();
  struct Reset {
    std::vector<Rect>& clip;
    SDL_Surface*& target;
    ~Reset() {
      clip.clear();
      target = nullptr;
    }
  } reset{painting_, target_};
  target_ = wayland_ ? wayland_->StartFrame() : Surface();
  if (!target_) {
    // Nothing to paint on now (hidden, minimised, or the window went away). A compositor that
    // still holds every buffer lets one go soon: the area waits for the next paint, or the
    // screen would keep it stale.
    if (wayland_) {
      for (const Rect& r : painting_) Invalidate(r);
    }
    return;
  }
  ++paints_;
  if (OnPaint) OnPaint();
  if (wayland_) {
    wayland_->FinishFrame(painting_);
    return;
  }
  updateRects_.clear();
  for (const Rect& r : painting_) updateRects_.push_back({r.Left, r.Top, r.width(), r.height()});
  SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), static_cast<int>(updateRects_.size()));
}

void SdlWindow::Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) {
  if (target_) pixelsPresented_ += PresentInClip(target_, painting_, pixels, at, leaveOut);
}

void AddPendingRect(std::vector<Rect>& pending, const Rect& inside) {
  AddRectWithin(pending, inside, kMaxPendingRects);
}

std::uint64_t PresentInClip(SDL_Surface* surface, const std::vector<Rect>& clip, const Bitmap& pixels, Point at,
                            std::optional<Colour> leaveOut) {
  if (!surface || pixels.isEmpty()) return 0;
  const Rect placed{at.x, at.y, at.x + pixels.width(), at.y + pixels.height()};
  const Rect surfaceRect{0, 0, surface->w, surface->h};
  std::uint64_t copied = 0;
  for (const Rect& r : clip) {
    const Rect area = r.intersected(placed).intersected(surfaceRect);
    if (area.isEmpty()) continue;
    copied += std::uint64_t(area.width()) * std::uint64_t(area.height());
    CopyBitmapInto(surface, pixels, at, area, leaveOut);
  }
  return copied;
}

void CopyBitmapInto(SDL_Surface* surface, const Bitmap& pixels, Point at, const Rect& area,
                    std::optional<Colour> leaveOut) {
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  const int bpp = surface->format->BytesPerPixel;
  const bool xrgb = IsXrgb32(surface->format);
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    const std::uint8_t* src = pixels.row(y - at.y) + std::size_t(area.Left - at.x) * 3;
    std::uint8_t* dst = base + std::size_t(y) * surface->pitch + std::size_t(area.Left) * bpp;
    const std::int32_t n = area.width();
    if (xrgb && !leaveOut) {
      auto* out = reinterpret_cast<std::uint32_t*>(dst);
      for (std::int32_t x = 0; x < n; ++x, src += 3) {
        out[x] = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8 | std::uint32_t(src[2]) << 16;
      }
    } else if (!leaveOut) {
      SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_BGR24, src, n * 3, surface->format->format, dst, surface->pitch);
    } else {
      // Pixels of the left-out colour keep what the window showed there.
      for (std::int32_t x = 0; x < n; ++x, src += 3, dst += bpp) {
        if (ColourAt(src) == *leaveOut) continue;
        const std::uint32_t value = SDL_MapRGB(surface->format, src[2], src[1], src[0]);
        std::memcpy(dst, &value, std::min(bpp, 4));
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlWindow::RepaintAll() {
  Invalidate(ClientRect());
  Update();
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A new size gets a new surface (SDL's), or new buffers (ours).
      if (wayland_) {
        wayland_->Resized();
      } else {
        Surface();
      }
      if (OnResize) OnResize();
      RepaintAll();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      RepaintAll();
      break;
    case SDL_WINDOWEVENT_SHOWN:
      // A Wayland window shown (again) has nothing of ours on it yet; an X server sends an
      // exposure for that instead.
      if (wayland_) RepaintAll();
      break;
    default:
      break;
  }
}

}  // namespace tavrel
