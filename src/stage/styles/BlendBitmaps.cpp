#include "stage/styles/BlendBitmaps.h"

#include <algorithm>
#include <cstddef>

#include "stage/styles/BlendRuns.h"

namespace tavrel {

void BlendBitmaps(Bitmap& target, const Bitmap& source, std::uint8_t percent) {
  const std::uint8_t q = std::min<std::uint8_t>(percent, 100);
  if (q == 0) return;
  const std::int32_t width = std::min(target.width(), source.width());
  const std::int32_t height = std::min(target.height(), source.height());
  if (width <= 0 || height <= 0) return;
  // All bytes of a pixel are treated alike, so each row is blended as one run of bytes.
  const auto run = blend::HasAvx2Blend() ? blend::BlendRunAvx2 : blend::BlendRun;
  const std::size_t rowBytes = std::size_t(width) * 3;
  for (std::int32_t y = 0; y < height; ++y) run(target.row(y), source.row(y), rowBytes, q);
}

}  // namespace tavrel
