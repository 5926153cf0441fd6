// Smooth resizing of whole pictures, for fitting a picture to the stage and stretching the back
// fill picture over it.
//
// Each direction is resized on its own. Shrinking averages the area of the source that each
// target pixel covers (a box filter over exact pixel fractions), so a photo shown at a fraction of
// its size keeps its detail without the sparkle and moire of picking single pixels. Enlarging
// interpolates linearly between the centres of the nearest source pixels. An unchanged size is a
// plain copy.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"

namespace tavrel {

// A new bitmap of width x height (each at least 1) showing all of `source` (not empty).
Bitmap ResampleBitmap(const Bitmap& source, std::int32_t width, std::int32_t height);

// The same for a picture that arrives row by row, top to bottom (from a decoder): each row is
// resized across as it comes, and only the few rows the next target rows need are kept, so the
// full-size picture never has to exist. Throws std::invalid_argument for an empty size.
class RowResampler {
 public:
  RowResampler(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width, std::int32_t height);
  ~RowResampler();
  RowResampler(const RowResampler&) = delete;
  RowResampler& operator=(const RowResampler&) = delete;

  // The next source row: sourceWidth pixels of blue, green, red. Rows past sourceHeight are ignored.
  void addRow(const std::uint8_t* row);
  std::int32_t rowsAdded() const;
  // The target, complete once all sourceHeight rows were added.
  Bitmap take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavrel
