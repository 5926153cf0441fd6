// The quantities every transition style derives from the frame size and the progress.
//
// The long side is scaled by p percent first and the short side derived from it, so the two
// keep the picture's proportions: for W >= H, X = MulDiv(W, p, 100) and Y = MulDiv(X, H, W);
// for H > W the other way round. N is the snap width of the bar styles. Xh, Yh, Wh and Hh are
// halves truncated toward zero.
#pragma once

#include <cstdint>

#include "platform/system/MulDiv.h"

namespace tavrel {

struct FrameQuantities {
  std::int32_t W = 0, H = 0;  // frame width and height
  std::int32_t X = 0, Y = 0;  // W and H scaled by Progress percent
  std::int32_t L = 0;         // the long side
  std::int32_t N = 0;         // snap width, MulDiv(L, Step, 90)
  std::int32_t Xh = 0, Yh = 0, Wh = 0, Hh = 0;
  std::uint8_t Progress = 0;

  static FrameQuantities For(std::int32_t width, std::int32_t height, std::uint8_t progress, std::uint16_t step) {
    FrameQuantities q;
    q.W = width;
    q.H = height;
    q.Progress = progress;
    if (height > width) {
      q.Y = MulDiv(height, progress, 100);
      q.X = MulDiv(q.Y, width, height);
      q.L = height;
    } else {
      q.X = MulDiv(width, progress, 100);
      q.Y = MulDiv(q.X, height, width);
      q.L = width;
    }
    q.N = MulDiv(q.L, step, 90);
    q.Xh = q.X / 2;
    q.Yh = q.Y / 2;
    q.Wh = width / 2;
    q.Hh = height / 2;
    return q;
  }
};

}  // namespace tavrel
