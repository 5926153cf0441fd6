/*
 * Keeps a Wayland surface fed with shared-memory frame buffers, painting only the rectangles that
 * changed. Resize sets the pixel size and scale and drops every buffer, so it must come before the
 * first StartFrame; a zero size makes StartFrame return null. StartFrame picks a buffer the
 * compositor is not holding and copies into it, from the buffer on screen, what it lacks.
 * FinishFrame hands that buffer over with the painted rectangles as damage. The compositor's
 * release events reach the ring through each buffer's owner pointer.
 */
#include "backends/sdl/WaylandBuffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace tavrel {
namespace {

// Buffers at most: two alternate; more only while the compositor holds them all.
constexpr std::size_t kMaxBuffers = 4;

}  // namespace

// Returns the descriptor of an anonymous file of `bytes` bytes, which the caller closes; returns
// -1 on any failure, closing the file when the resize fails.
int WaylandSharedMemory(std::size_t bytes) {
  const int fd = memfd_create("tavrel-frame", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

WaylandSurfaceBuffers::WaylandSurfaceBuffers(wl_display* display, wl_event_queue* queue, wl_compositor* compositor,
                                             std::uint32_t compositorVersion, wl_shm* shm, wl_surface* surface)
    : display_(display),
      queue_(queue),
      compositor_(compositor),
      compositorVersion_(compositorVersion),
      shm_(shm),
      surface_(surface) {}

WaylandSurfaceBuffers::~WaylandSurfaceBuffers() { Drop(); }

// Repeated calls with the same size and scale keep the buffers. Any change drops them all and sets
// needsWhole_, because new buffers hold no picture.
void WaylandSurfaceBuffers::Resize(PixelExtent pixels, int scale) {
  if (pixels == size_ && scale == scale_) return;
  Drop();
  size_ = pixels;
  scale_ = std::max(scale, 1);
  needsWhole_ = true;
  // Takes effect with the next buffer, which is made at the new size.
  wl_surface_set_buffer_scale(surface_, scale_);
  // Opaque: the compositor need not draw what lies below.
  wl_region* all = wl_compositor_create_region(compositor_);
  // The opaque region is in logical units: 1920x1080 pixels at scale 2 gives 960x540.
  wl_region_add(all, 0, 0, size_.width / scale_, size_.height / scale_);
  wl_surface_set_opaque_region(surface_, all);
  wl_region_destroy(all);
}

// Clearing the ring with buffers_ keeps slot numbers equal to vector indices, and resetting
// painting_ turns a pending FinishFrame into a no-op.
void WaylandSurfaceBuffers::Drop() {
  for (auto& b : buffers_) {
    if (b->surface) SDL_FreeSurface(b->surface);
    if (b->handle) wl_buffer_destroy(b->handle);
    if (b->pixels) munmap(b->pixels, b->bytes);
  }
  buffers_.clear();
  ring_.Clear();
  painting_ = nullptr;
}

// A width of 1920 gives a stride of 7680 bytes, and with 1080 rows that is 8294400 bytes.
WaylandSurfaceBuffers::Buffer* WaylandSurfaceBuffers::MakeBuffer() {
  if (size_.width <= 0 || size_.height <= 0) return nullptr;
  const int stride = size_.width * 4;
  auto b = std::make_unique<Buffer>();
  b->owner = this;
  b->bytes = std::size_t(stride) * std::size_t(size_.height);
  const int fd = WaylandSharedMemory(b->bytes);
  if (fd < 0) return nullptr;
  void* pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = pixels;
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(b->bytes));
  b->handle = wl_shm_pool_create_buffer(pool, 0, size_.width, size_.height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  // Under POSIX the mapping stays valid after the descriptor is closed.
  close(fd);
  static const wl_buffer_listener bufferListener = {&WaylandSurfaceBuffers::OnRelease};
  // The listener receives this Buffer's address. The unique_ptr in buffers_ keeps that address
  // fixed while the vector grows.
  wl_buffer_add_listener(b->handle, &bufferListener, b.get());
  // XRGB8888 is a 32-bit 0x00RRGGBB, SDL's RGB888.
  b->surface =
      SDL_CreateRGBSurfaceWithFormatFrom(b->pixels, size_.width, size_.height, 32, stride, SDL_PIXELFORMAT_RGB888);
  if (!b->surface) {
    wl_buffer_destroy(b->handle);
    munmap(b->pixels, b->bytes);
    return nullptr;
  }
  // The new slot lacks its whole area, so its first use gets no copy and must be painted whole.
  b->slot = ring_.Add({0, 0, size_.width, size_.height});
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

// This event arrives only while queue_ is being dispatched.
void WaylandSurfaceBuffers::OnRelease(void* data, wl_buffer*) {
  auto* b = static_cast<Buffer*>(data);
  b->owner->ring_.Released(b->slot);
}

// Buffers are tried in this order: a free one, then a new one while there are fewer than two, then
// a free one after a roundtrip has collected releases, and only then a third or fourth.
WaylandSurfaceBuffers::Buffer* WaylandSurfaceBuffers::FreeBuffer() {
  const auto free = [this]() -> Buffer* {
    const auto slot = ring_.Free();
    return slot ? buffers_[*slot].get() : nullptr;
  };
  if (Buffer* b = free()) return b;
  if (buffers_.size() < 2) return MakeBuffer();
  // The compositor lets a buffer go once it has taken the next one: ask it where it stands.
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
  if (Buffer* b = free()) return b;
  return buffers_.size() < kMaxBuffers ? MakeBuffer() : nullptr;
}

// Both buffers share size_ and stride, so the same offsets serve both. With Left 10 and a width of
// 5, the offset is 40 and 20 bytes are copied per row.
void WaylandSurfaceBuffers::CopyRect(const Buffer& from, Buffer& to, const Rect& r) const {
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

SDL_Surface* WaylandSurfaceBuffers::StartFrame() {
  painting_ = nullptr;
  // Releases that came in since.
  wl_display_dispatch_queue_pending(display_, queue_);
  Buffer* b = FreeBuffer();
  if (!b) return nullptr;
  // Brought up to date from the picture on screen; with nothing on screen yet the whole surface
  // is painted (NeedsWholeFrame).
  const auto front = ring_.Front();
  // TakeStale also empties the slot's list, and it returns nothing for the buffer already on
  // screen.
  const std::vector<Rect> stale = ring_.TakeStale(b->slot);
  if (front) {
    for (const Rect& r : stale) CopyRect(*buffers_[*front], *b, r);
  }
  painting_ = b;
  return b->surface;
}

void WaylandSurfaceBuffers::FinishFrame(const std::vector<Rect>& painted) {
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
    if (compositorVersion_ >= 4) {
      wl_surface_damage_buffer(surface_, area.Left, area.Top, area.width(), area.height());
    } else {
      // Surface coordinates: whole logical pixels that cover the area.
      const int l = area.Left / scale_, t = area.Top / scale_;
      // At scale 2, Left 3 and Right 6 give l = 1 and r2 = 3, which covers pixels 2 to 6.
      const int r2 = (area.Right + scale_ - 1) / scale_, b2 = (area.Bottom + scale_ - 1) / scale_;
      wl_surface_damage(surface_, l, t, r2 - l, b2 - t);
    }
  }
  wl_surface_commit(surface_);
  // Only the clipped, non-empty rectangles are recorded, so the other buffers copy just those.
  ring_.Shown(b->slot, sent);
  needsWhole_ = false;
  wl_display_flush(display_);
}

}  // namespace tavrel
