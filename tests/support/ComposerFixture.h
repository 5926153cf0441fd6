// A stage without pacing, for composing single frames: StartBitmap is one flat colour and every
// pixel of PictureBitmap has its own colour (its coordinates), so a frame tells exactly which
// picture pixel landed where.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "backends/headless/HeadlessWindow.h"
#include "stage/Tavrelscreen.h"

namespace tavrel::test {

constexpr Colour StartColour = 0x00123456;

// The colour of picture pixel (x, y): x in the low 12 bits, y above (both below 4096).
inline Colour CoordinateColour(std::int32_t x, std::int32_t y) { return Colour(x) | (Colour(y) << 12); }

// Not named CoordinatePicture: PictureTestSupport.h declares one with other colours, and two
// definitions of one name broke the one-definition rule (unoptimised builds linked the wrong one).
inline Bitmap CoordinateColourPicture(std::int32_t w, std::int32_t h) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) b.setPixel(x, y, CoordinateColour(x, y));
  return b;
}

// A stage in a window of the frame's size, ready to compose.
struct FrameStage {
  HeadlessWindow window;
  TTavrelscreen stage;

  FrameStage(std::int32_t w, std::int32_t h, std::uint8_t style, std::uint8_t progress, std::uint16_t step = 4)
      : window(w, h), stage(&window) {
    stage.SetBounds(0, 0, w, h);
    stage.ScreenBitmap = Bitmap(w, h);
    stage.StartBitmap = std::make_unique<Bitmap>(w, h, StartColour);
    stage.PictureBitmap = std::make_unique<Bitmap>(CoordinateColourPicture(w, h));
    stage.SetStyle(style);
    stage.SetStep(step);
    stage.StoreProgress(progress);
    stage.UpdatePictureRect();
    window.Update();  // the first paint, so only what a frame marks is pending
    window.ClearRecords();
  }
  Bitmap& Screen() { return stage.ScreenBitmap; }
  const Bitmap& Picture() { return *stage.PictureBitmap; }
  const Bitmap& Start() { return *stage.StartBitmap; }
  Bitmap Compose() {
    stage.ComposeFrame();
    return stage.ScreenBitmap.clone();
  }
};

// Every pixel where `frame` differs from `expected`, as a readable failure.
inline ::testing::AssertionResult SamePixels(const Bitmap& frame, const Bitmap& expected) {
  if (frame.width() != expected.width() || frame.height() != expected.height())
    return ::testing::AssertionFailure() << "sizes differ";
  int shown = 0, count = 0;
  auto failure = ::testing::AssertionFailure();
  for (std::int32_t y = 0; y < frame.height(); ++y)
    for (std::int32_t x = 0; x < frame.width(); ++x)
      if (frame.pixel(x, y) != expected.pixel(x, y)) {
        ++count;
        if (shown++ < 5)
          failure << "(" << x << "," << y << ") is 0x" << std::hex << frame.pixel(x, y) << " not 0x"
                  << expected.pixel(x, y) << std::dec << "; ";
      }
  if (count == 0) return ::testing::AssertionSuccess();
  return failure << count << " pixels differ";
}

}  // namespace tavrel::test
