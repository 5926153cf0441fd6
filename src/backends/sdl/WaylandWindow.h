// A full-screen window of the show's own on a Wayland output: an xdg_toplevel, made full-screen
// on that output, drawn in shared-memory buffers of our own with only the painted rectangles
// marked as damaged (WaylandBuffers.h). A window of the platform layer's window interface
// (platform/Window.h), as SdlWindow is for SDL's windows.
//
// Pixels are the output's physical pixels: the client area is the size the compositor configured
// times the output's scale, and the surface says so (buffer scale), so the compositor shows them
// one to one. Until the compositor configures the window, the client area is the output's size
// and nothing is drawn; the first configure is acknowledged and the whole window painted. A new
// size or scale fires OnResize and paints everything again. Main thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/WaylandBuffers.h"
#include "platform/Window.h"

struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;

namespace tavrel {

class WaylandDisplay;

class WaylandWindow final : public Window {
 public:
  // `place`: the output's place and size on the desktop, in logical units.
  WaylandWindow(WaylandDisplay& display, wl_output* output, const Rect& place, const std::string& title);
  ~WaylandWindow() override;
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  Rect ClientRect() const override;
  void Invalidate(const Rect& area) override;
  void Update() override;
  void Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) override;
  // 96 times the output's scale, as SdlWindow gives on Wayland.
  std::int32_t DotsPerInch() const override { return ScreenDotsPerInch * scale_; }

  // Maps the window: its first commit, which the compositor answers with a configure.
  void Show();
  // Takes the window off the screen.
  void Hide();
  // Asks again for the window to be full-screen on its output: a compositor that moved it off
  // (as it moves the windows of an output that went, and with them what its output shows) puts
  // it back in front there.
  void FullscreenAgain();
  bool Configured() const { return configured_; }
  bool Hidden() const { return hidden_; }
  wl_surface* Surface() const { return surface_; }
  wl_output* Output() const { return output_; }
  int Scale() const { return scale_; }

  // The compositor asks to close the window (the user, through the desktop).
  std::function<void()> OnCloseRequest;

 private:
  void Configure(std::uint32_t serial);
  void Resize();

  WaylandDisplay& display_;
  wl_output* output_;
  Rect place_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::unique_ptr<WaylandSurfaceBuffers> buffers_;
  int configuredWidth_ = 0, configuredHeight_ = 0;  // logical; 0: the output's
  int pendingWidth_ = 0, pendingHeight_ = 0;
  int scale_ = 1;
  Rect reported_;  // the client area the owner knows of
  bool configured_ = false;
  bool hidden_ = true;
  SDL_Surface* target_ = nullptr;  // what Present draws in, during OnPaint
  std::vector<Rect> pending_;
  std::vector<Rect> painting_;

  friend struct WindowListeners;
};

}  // namespace tavrel
