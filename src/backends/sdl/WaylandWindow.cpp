#include "backends/sdl/WaylandWindow.h"

#include <wayland-client.h>

#include <algorithm>

#include "backends/sdl/SdlWindow.h"
#include "backends/sdl/WaylandDisplay.h"
#include "xdg-shell-client-protocol.h"

namespace tavrel {

struct WindowListeners {
  static WaylandWindow& Of(void* data) { return *static_cast<WaylandWindow*>(data); }

  static constexpr xdg_surface_listener kSurface = {
      [](void* data, xdg_surface*, std::uint32_t serial) { Of(data).Configure(serial); },
  };
  static constexpr xdg_toplevel_listener kToplevel = {
      [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
        Of(data).pendingWidth_ = std::max(0, width);
        Of(data).pendingHeight_ = std::max(0, height);
      },
      [](void* data, xdg_toplevel*) {
        if (Of(data).OnCloseRequest) Of(data).OnCloseRequest();
      },
      // Versions 4 and 5 only; the shell is bound at version 1.
      nullptr,
      nullptr,
  };
};

WaylandWindow::WaylandWindow(WaylandDisplay& display, wl_output* output, const Rect& place, const std::string& title)
    : display_(display), output_(output), place_(place), scale_(display.ScaleOf(output)) {
  surface_ = wl_compositor_create_surface(display_.Compositor());
  xdgSurface_ = xdg_wm_base_get_xdg_surface(display_.Shell(), surface_);
  xdg_surface_add_listener(xdgSurface_, &WindowListeners::kSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &WindowListeners::kToplevel, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, "tavrel");
  xdg_toplevel_set_fullscreen(toplevel_, output_);
  buffers_ = std::make_unique<WaylandSurfaceBuffers>(display_.Display(), display_.BufferQueue(), display_.Compositor(),
                                                     display_.CompositorVersion(), display_.BufferShm(), surface_);
  reported_ = ClientRect();
}

WaylandWindow::~WaylandWindow() {
  buffers_.reset();
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
  wl_display_flush(display_.Display());
}

void WaylandWindow::Show() {
  hidden_ = false;
  // The first commit, without a buffer: the compositor answers with the window's configure.
  wl_surface_commit(surface_);
  wl_display_flush(display_.Display());
}

void WaylandWindow::Hide() {
  if (hidden_) return;
  hidden_ = true;
  // An unmapped window is configured anew once shown again: nothing may be attached before then.
  configured_ = false;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  wl_display_flush(display_.Display());
}

void WaylandWindow::FullscreenAgain() {
  if (hidden_) return;
  xdg_toplevel_set_fullscreen(toplevel_, output_);
  wl_display_flush(display_.Display());
}

void WaylandWindow::Configure(std::uint32_t serial) {
  xdg_surface_ack_configure(xdgSurface_, serial);
  configuredWidth_ = pendingWidth_;
  configuredHeight_ = pendingHeight_;
  configured_ = true;
  // A new size (or the first configure) paints the whole window; a configure that changes only
  // the window's state (its focus) paints what is pending, if anything.
  Resize();
  Update();
}

Rect WaylandWindow::ClientRect() const {
  const int w = configuredWidth_ > 0 ? configuredWidth_ : place_.width();
  const int h = configuredHeight_ > 0 ? configuredHeight_ : place_.height();
  return {0, 0, w * scale_, h * scale_};
}

void WaylandWindow::Resize() {
  const Rect client = ClientRect();
  buffers_->Resize({client.width(), client.height()}, scale_);
  if (client == reported_) return;
  reported_ = client;
  if (OnResize) OnResize();
}

void WaylandWindow::Invalidate(const Rect& area) {
  const Rect inside = area.normalized().intersected(ClientRect());
  if (inside.isEmpty()) return;
  AddPendingRect(pending_, inside);
}

void WaylandWindow::Update() {
  // A new scale of the output is a new size in pixels: the stage takes it before anything is
  // painted.
  const int scale = display_.ScaleOf(output_);
  if (scale != scale_) {
    scale_ = scale;
    Resize();
  }
  if (!configured_ || hidden_) return;  // the area waits for the window's configure
  if (buffers_->NeedsWholeFrame()) pending_.assign(1, ClientRect());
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
  target_ = buffers_->StartFrame();
  if (!target_) {
    // The compositor still holds every buffer: the area waits for the next paint, or the screen
    // would keep it stale.
    for (const Rect& r : painting_) Invalidate(r);
    return;
  }
  if (OnPaint) OnPaint();
  buffers_->FinishFrame(painting_);
}

void WaylandWindow::Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) {
  PresentInClip(target_, painting_, pixels, at, leaveOut);
}

}  // namespace tavrel
