#include "backends/sdl/SdlWindowWayland.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace tavrel {
namespace {

// Buffers at most: two alternate; more only while the compositor holds them all.
constexpr std::size_t kMaxBuffers = 4;

// A shared-memory file of `bytes` bytes for the compositor; -1 when there is none.
int SharedMemory(std::size_t bytes) {
  const int fd = memfd_create("tavrel-frame", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct WaylandPresenter::Globals {
  struct Output {
    wl_output* handle = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
    int pendingScale = 1;
    bool gone = false;
  };
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositorVersion = 0;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  std::vector<std::unique_ptr<Output>> outputs;  // in the order the compositor announced them

  // Those of `display`, bound at the first call; null when the compositor lacks one we need.
  static Globals* Of(wl_display* display);
  Output* Find(wl_output* handle) {
    for (auto& o : outputs) {
      if (o->handle == handle && !o->gone) return o.get();
    }
    return nullptr;
  }

 private:
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void OnOutputScale(void* data, wl_output* output, std::int32_t factor);
  static void OnOutputDone(void* data, wl_output* output);
};

WaylandPresenter::Globals* WaylandPresenter::Globals::Of(wl_display* display) {
  // Kept for the life of the process, never destroyed (and so still reachable at exit, not a
  // leak): see the header on why nothing bound here is let go. One entry per connection SDL
  // opened (one, unless SDL is started again).
  static auto& all = *new std::vector<std::unique_ptr<Globals>>();
  for (auto& g : all) {
    if (g->display == display) return g->compositor && g->subcompositor && g->shm ? g.get() : nullptr;
  }
  auto g = std::make_unique<Globals>();
  g->display = display;
  g->queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (g->queue && wrapper) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), g->queue);
    g->registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {&Globals::OnGlobal, &Globals::OnGlobalRemove};
    wl_registry_add_listener(g->registry, &listener, g.get());
    // The globals, then what the outputs say about themselves once bound.
    wl_display_roundtrip_queue(display, g->queue);
    wl_display_roundtrip_queue(display, g->queue);
  }
  if (wrapper) wl_proxy_wrapper_destroy(wrapper);
  all.push_back(std::move(g));
  Globals* made = all.back().get();
  return made->compositor && made->subcompositor && made->shm ? made : nullptr;
}

void WaylandPresenter::Globals::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                         std::uint32_t version) {
  auto* self = static_cast<Globals*>(data);
  const std::string_view kind = interface;
  if (kind == wl_compositor_interface.name && !self->compositor) {
    // Version 4 marks damage in buffer pixels, which stay exact at any scale.
    self->compositorVersion = std::min<std::uint32_t>(version, 4);
    self->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion));
  } else if (kind == wl_subcompositor_interface.name && !self->subcompositor) {
    self->subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (kind == wl_shm_interface.name && !self->shm) {
    self->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (kind == wl_output_interface.name) {
    // Version 2 tells the output's scale.
    auto output = std::make_unique<Output>();
    output->name = name;
    output->handle = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min<std::uint32_t>(version, 2)));
    static const wl_output_listener outputListener = {
        [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
           const char*, std::int32_t) {},
        [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
        &Globals::OnOutputDone,
        &Globals::OnOutputScale,
        nullptr,
        nullptr,
    };
    wl_output_add_listener(output->handle, &outputListener, self);
    self->outputs.push_back(std::move(output));
  }
}

void WaylandPresenter::Globals::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  // The output object stays (see the header); it just counts no more.
  for (auto& o : static_cast<Globals*>(data)->outputs) {
    if (o->name == name) o->gone = true;
  }
}

void WaylandPresenter::Globals::OnOutputScale(void* data, wl_output* output, std::int32_t factor) {
  if (Output* o = static_cast<Globals*>(data)->Find(output)) o->pendingScale = std::max(1, factor);
}

void WaylandPresenter::Globals::OnOutputDone(void* data, wl_output* output) {
  if (Output* o = static_cast<Globals*>(data)->Find(output)) o->scale = o->pendingScale;
}

std::unique_ptr<WaylandPresenter> WaylandPresenter::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  if (!info.info.wl.display || !info.info.wl.surface) return nullptr;
  std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter());
  if (!presenter->Connect(window, info.info.wl.display, info.info.wl.surface)) return nullptr;
  return presenter;
}

bool WaylandPresenter::Connect(SDL_Window* window, wl_display* display, wl_surface* parent) {
  window_ = window;
  display_ = display;
  parent_ = parent;
  globals_ = Globals::Of(display);
  if (!globals_) return false;
  surface_ = wl_compositor_create_surface(globals_->compositor);
  static const wl_surface_listener surfaceListener = {&WaylandPresenter::OnEnter, &WaylandPresenter::OnLeave};
  wl_surface_add_listener(surface_, &surfaceListener, this);
  subsurface_ = wl_subcompositor_get_subsurface(globals_->subcompositor, surface_, parent_);
  // Our frames reach the screen when we commit them, not when SDL next commits its surface.
  wl_subsurface_set_desync(subsurface_);
  // Pointer and keys go to SDL's surface below, which knows the window.
  wl_region* none = wl_compositor_create_region(globals_->compositor);
  wl_surface_set_input_region(surface_, none);
  wl_region_destroy(none);
  ChooseScale();
  wl_display_flush(display_);
  return true;
}

WaylandPresenter::~WaylandPresenter() {
  DropBuffers();
  if (black_) wl_buffer_destroy(black_);
  if (subsurface_) wl_subsurface_destroy(subsurface_);
  if (surface_) wl_surface_destroy(surface_);
  if (display_) wl_display_flush(display_);
}

void WaylandPresenter::OnEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<WaylandPresenter*>(data);
  if (std::find(self->entered_.begin(), self->entered_.end(), output) == self->entered_.end()) {
    self->entered_.push_back(output);
  }
}

void WaylandPresenter::OnLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(static_cast<WaylandPresenter*>(data)->entered_, output);
}

void WaylandPresenter::OnRelease(void* data, wl_buffer*) {
  auto* b = static_cast<Buffer*>(data);
  b->owner->ring_.Released(b->slot);
}

int WaylandPresenter::ScaleFromOutputs() const {
  int scale = 0;
  for (const auto& o : globals_->outputs) {
    if (!o->gone && std::find(entered_.begin(), entered_.end(), o->handle) != entered_.end()) {
      scale = std::max(scale, o->scale);
    }
  }
  if (scale > 0) return scale;
  // Not on any output yet (nothing shown so far): the output SDL put the window on. SDL numbers
  // the outputs in the order the compositor announced them, as they are listed here.
  std::vector<const Globals::Output*> present;
  for (const auto& o : globals_->outputs) {
    if (!o->gone) present.push_back(o.get());
  }
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && static_cast<std::size_t>(SDL_GetNumVideoDisplays()) == present.size() &&
      static_cast<std::size_t>(display) < present.size()) {
    return present[static_cast<std::size_t>(display)]->scale;
  }
  for (const auto* o : present) scale = std::max(scale, o->scale);
  return std::max(scale, 1);
}

void WaylandPresenter::ChooseScale() {
  const int scale = ScaleFromOutputs();
  if (scale == scale_ && scaleSent_) return;
  scale_ = scale;
  scaleSent_ = true;
  // Takes effect with the next buffer, which is made at the new size.
  wl_surface_set_buffer_scale(surface_, scale_);
}

WaylandPresenter::Extent WaylandPresenter::PixelSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w * scale_, h * scale_};
}

void WaylandPresenter::Dispatch() { wl_display_dispatch_queue_pending(display_, globals_->queue); }

bool WaylandPresenter::TakeNews() {
  Dispatch();
  const int before = scale_;
  ChooseScale();
  if (PixelSize() != size_) Resized();
  return scale_ != before;
}

void WaylandPresenter::Resized() {
  DropBuffers();
  size_ = PixelSize();
  needsWhole_ = true;
  if (surface_) {
    // Opaque: the compositor need not draw what lies below.
    wl_region* all = wl_compositor_create_region(globals_->compositor);
    wl_region_add(all, 0, 0, size_.width / scale_, size_.height / scale_);
    wl_surface_set_opaque_region(surface_, all);
    wl_region_destroy(all);
  }
}

void WaylandPresenter::DropBuffers() {
  for (auto& b : buffers_) {
    if (b->surface) SDL_FreeSurface(b->surface);
    if (b->handle) wl_buffer_destroy(b->handle);
    if (b->pixels) munmap(b->pixels, b->bytes);
  }
  buffers_.clear();
  ring_.Clear();
  painting_ = nullptr;
}

WaylandPresenter::Buffer* WaylandPresenter::MakeBuffer() {
  if (size_.width <= 0 || size_.height <= 0) return nullptr;
  const int stride = size_.width * 4;
  auto b = std::make_unique<Buffer>();
  b->owner = this;
  b->bytes = std::size_t(stride) * std::size_t(size_.height);
  const int fd = SharedMemory(b->bytes);
  if (fd < 0) return nullptr;
  void* pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = pixels;
  wl_shm_pool* pool = wl_shm_create_pool(globals_->shm, fd, static_cast<std::int32_t>(b->bytes));
  b->handle = wl_shm_pool_create_buffer(pool, 0, size_.width, size_.height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener bufferListener = {&WaylandPresenter::OnRelease};
  wl_buffer_add_listener(b->handle, &bufferListener, b.get());
  // XRGB8888 is a 32-bit 0x00RRGGBB, SDL's RGB888.
  b->surface =
      SDL_CreateRGBSurfaceWithFormatFrom(b->pixels, size_.width, size_.height, 32, stride, SDL_PIXELFORMAT_RGB888);
  if (!b->surface) {
    wl_buffer_destroy(b->handle);
    munmap(b->pixels, b->bytes);
    return nullptr;
  }
  b->slot = ring_.Add({0, 0, size_.width, size_.height});
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

WaylandPresenter::Buffer* WaylandPresenter::FreeBuffer() {
  const auto free = [this]() -> Buffer* {
    const auto slot = ring_.Free();
    return slot ? buffers_[*slot].get() : nullptr;
  };
  if (Buffer* b = free()) return b;
  if (buffers_.size() < 2) return MakeBuffer();
  // The compositor lets a buffer go once it has taken the next one: ask it where it stands.
  if (wl_display_roundtrip_queue(display_, globals_->queue) < 0) return nullptr;
  if (Buffer* b = free()) return b;
  return buffers_.size() < kMaxBuffers ? MakeBuffer() : nullptr;
}

void WaylandPresenter::CopyRect(const Buffer& from, Buffer& to, const Rect& r) const {
  const Rect area = r.intersected({0, 0, size_.width, size_.height});
  if (area.isEmpty()) return;
  const std::size_t stride = std::size_t(size_.width) * 4;
  const std::size_t offset = std::size_t(area.Left) * 4;
  const std::size_t bytes = std::size_t(area.width()) * 4;
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(to.pixels) + std::size_t(y) * stride + offset,
                static_cast<const std::uint8_t*>(from.pixels) + std::size_t(y) * stride + offset, bytes);
  }
}

bool WaylandPresenter::ShowParent() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  const Extent want{w, h};
  if (parentShown_ && want == blackSize_) return true;
  if (w <= 0 || h <= 0) return false;
  if (black_) {
    wl_buffer_destroy(black_);
    black_ = nullptr;
  }
  // Zeros are black in XRGB8888; the file is never mapped here, so it costs us no memory.
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
  const int fd = SharedMemory(bytes);
  if (fd < 0) return false;
  wl_shm_pool* pool = wl_shm_create_pool(globals_->shm, fd, static_cast<std::int32_t>(bytes));
  black_ = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(parent_, black_, 0, 0);
  wl_surface_damage(parent_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(parent_);
  parentShown_ = true;
  blackSize_ = want;
  needsWhole_ = true;
  return true;
}

void WaylandPresenter::Hidden() {
  parentShown_ = false;
  needsWhole_ = true;
}

SDL_Surface* WaylandPresenter::StartFrame() {
  painting_ = nullptr;
  Dispatch();
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) {
    // Hiding took SDL's surface off the screen, and ours with it: all is painted again when shown.
    Hidden();
    return nullptr;
  }
  if (!ShowParent()) return nullptr;
  if (PixelSize() != size_) Resized();
  Buffer* b = FreeBuffer();
  if (!b) return nullptr;
  // Brought up to date from the picture on screen; with nothing on screen yet the whole window
  // is painted (NeedsWholeFrame).
  const auto front = ring_.Front();
  const std::vector<Rect> stale = ring_.TakeStale(b->slot);
  if (front) {
    for (const Rect& r : stale) CopyRect(*buffers_[*front], *b, r);
  }
  painting_ = b;
  return b->surface;
}

void WaylandPresenter::FinishFrame(const std::vector<Rect>& painted) {
  Buffer* b = painting_;
  painting_ = nullptr;
  if (!b) return;
  wl_surface_attach(surface_, b->handle, 0, 0);
  const Rect whole{0, 0, size_.width, size_.height};
  std::vector<Rect> sent;
  for (const Rect& r : painted) {
    const Rect area = r.intersected(whole);
    if (area.isEmpty()) continue;
    sent.push_back(area);
    if (globals_->compositorVersion >= 4) {
      wl_surface_damage_buffer(surface_, area.Left, area.Top, area.width(), area.height());
    } else {
      // Surface coordinates: whole logical pixels that cover the area.
      const int l = area.Left / scale_, t = area.Top / scale_;
      const int r2 = (area.Right + scale_ - 1) / scale_, b2 = (area.Bottom + scale_ - 1) / scale_;
      wl_surface_damage(surface_, l, t, r2 - l, b2 - t);
    }
  }
  wl_surface_commit(surface_);
  ring_.Shown(b->slot, sent);
  needsWhole_ = false;
  wl_display_flush(display_);
}

}  // namespace tavrel
