/*
 * Implements the off-screen window: Invalidate queues each area's visible part, Update moves that
 * queue into the paint clip and calls OnPaint, and Present draws only inside that clip, so pixels
 * land only where a paint was due.
 */
#include "backends/headless/HeadlessWindow.h"

#include "platform/graphics/Drawing.h"

namespace tavrel {

HeadlessWindow::HeadlessWindow(std::int32_t width, std::int32_t height, Colour fill) : surface_(width, height, fill) {}

void HeadlessWindow::Invalidate(const Rect& area) {
  invalidated_.push_back(area);
  // An area wholly outside the surface is still recorded in Invalidated, but it never leads to a
  // paint.
  const Rect inside = area.normalized().intersected(surface_.rect());
  if (!inside.isEmpty()) pending_.push_back(inside);
}

void HeadlessWindow::Update() {
  if (pending_.empty()) return;
  painting_ = std::move(pending_);
  // Leaving pending_ empty means areas invalidated during OnPaint start a new list for the next
  // Update.
  pending_.clear();
  paints_.push_back(painting_);
  // The clip is cleared also when the painter fails, so a later Present cannot draw unclipped.
  struct Reset {
    std::vector<Rect>& clip;
    ~Reset() { clip.clear(); }
  } reset{painting_};
  if (OnPaint) OnPaint();
}

void HeadlessWindow::Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) {
  for (const Rect& clip : painting_) {
    if (leaveOut) {
      DrawTransparent(surface_, pixels, at, *leaveOut, clip);
    } else {
      DrawClipped(surface_, pixels, at, clip);
    }
  }
}

void HeadlessWindow::Resize(std::int32_t width, std::int32_t height) {
  if (width == surface_.width() && height == surface_.height()) return;
  surface_.resize(width, height);
  if (OnResize) OnResize();
}

}  // namespace tavrel
