// The bookkeeping of a window's frame buffers when the compositor holds a buffer while it shows it
// (Wayland's shared memory, SdlWindowWayland.h): which buffer the next frame is painted in, and
// what must first be copied into it from the buffer on screen, so that every frame paints only its
// own rectangles and still hands over a complete picture.
//
// Each buffer keeps the rectangles painted in the other buffers since it was last the one on
// screen: exactly what it lacks. The buffer on screen lacks nothing; when the compositor has let
// it go it is painted again in place, with nothing to copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// Adds `r` to a list of rectangles still to be painted or copied. More than `limit` become their
// bounding box: one large copy is cheaper than many small ones, and the list cannot grow without
// bound between paints.
inline void AddRectWithin(std::vector<Rect>& rects, const Rect& r, std::size_t limit) {
  rects.push_back(r);
  if (rects.size() <= limit) return;
  Rect box = rects.front();
  for (const Rect& o : rects) {
    box = {std::min(box.Left, o.Left), std::min(box.Top, o.Top), std::max(box.Right, o.Right),
           std::max(box.Bottom, o.Bottom)};
  }
  rects.assign(1, box);
}

class FrameBufferRing {
 public:
  // More missing rectangles than this become their bounding box, while a buffer waits for the
  // compositor.
  static constexpr std::size_t kMaxStaleRects = 32;

  // A new buffer of area `whole`, which lacks all of it; its index.
  std::size_t Add(const Rect& whole) {
    slots_.push_back({false, {whole}});
    return slots_.size() - 1;
  }
  std::size_t Count() const { return slots_.size(); }
  void Clear() {
    slots_.clear();
    front_.reset();
  }

  // The buffer to paint next: the one on screen when the compositor has let it go, else any it
  // has let go; none while it holds them all.
  std::optional<std::size_t> Free() const {
    if (front_ && !slots_[*front_].held) return front_;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].held) return i;
    }
    return std::nullopt;
  }
  // What `slot` lacks of the picture on screen, to be copied from Front() before it is painted;
  // from then on it lacks nothing.
  std::vector<Rect> TakeStale(std::size_t slot) {
    std::vector<Rect> stale;
    stale.swap(slots_[slot].stale);
    if (front_ && *front_ == slot) stale.clear();
    return stale;
  }
  std::optional<std::size_t> Front() const { return front_; }

  // `slot` was painted in `painted` and handed to the compositor, which holds it now.
  void Shown(std::size_t slot, const std::vector<Rect>& painted) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (i == slot) continue;
      for (const Rect& r : painted) AddStale(slots_[i].stale, r);
    }
    slots_[slot].held = true;
    front_ = slot;
  }
  // The compositor let `slot` go.
  void Released(std::size_t slot) {
    if (slot < slots_.size()) slots_[slot].held = false;
  }
  bool Held(std::size_t slot) const { return slots_[slot].held; }

 private:
  struct Slot {
    bool held = false;
    std::vector<Rect> stale;
  };
  static void AddStale(std::vector<Rect>& rects, const Rect& r) {
    if (!r.isEmpty()) AddRectWithin(rects, r, kMaxStaleRects);
  }

  std::vector<Slot> slots_;
  std::optional<std::size_t> front_;
};

}  // namespace tavrel
