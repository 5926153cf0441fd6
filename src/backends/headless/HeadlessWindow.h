// A window without a display: an off-screen surface that tests and tools read back.
//
// It records every rectangle marked for repaint (Invalidated(), in order, never cleared by a
// paint) and every paint (Paints(): the areas that one Update handed to OnPaint). Present puts
// pixels on the surface only inside the areas being painted, as a real window clips to its
// update region, so Surface() shows exactly what a screen would show.
#pragma once

#include <vector>

#include "platform/Window.h"

namespace tavrel {

class HeadlessWindow : public Window {
 public:
  HeadlessWindow(std::int32_t width, std::int32_t height, Colour fill = 0);

  Rect ClientRect() const override { return surface_.rect(); }
  void Invalidate(const Rect& area) override;
  void Update() override;
  void Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) override;
  std::int32_t DotsPerInch() const override { return dotsPerInch_; }

  // The monitor's scale as the window reports it (96 dots per inch unless set).
  void SetDotsPerInch(std::int32_t dotsPerInch) { dotsPerInch_ = dotsPerInch; }
  // Changes the client size (the surface keeps what both sizes share) and fires OnResize.
  void Resize(std::int32_t width, std::int32_t height);

  const Bitmap& Surface() const { return surface_; }
  Bitmap& Surface() { return surface_; }
  const std::vector<Rect>& Invalidated() const { return invalidated_; }
  const std::vector<std::vector<Rect>>& Paints() const { return paints_; }
  // The areas still waiting for a paint.
  const std::vector<Rect>& Pending() const { return pending_; }
  void ClearRecords() {
    invalidated_.clear();
    paints_.clear();
  }

 private:
  Bitmap surface_;
  std::int32_t dotsPerInch_ = ScreenDotsPerInch;
  std::vector<Rect> invalidated_;
  std::vector<Rect> pending_;
  std::vector<Rect> painting_;  // the clip while OnPaint runs
  std::vector<std::vector<Rect>> paints_;
};

}  // namespace tavrel
