// Pictures decoded by the operating system's own picture reader, for systems that have one and
// where the program brings no decoder library of its own: on Windows the Windows Imaging
// Component (platform/os/win32/WicPictureReader.cpp). Other systems do not implement it; their
// readers live in picture/.
//
// Contract:
//   - `bytes` is a whole picture file in memory (JPEG, GIF, PNG, BMP and what else the system
//     reads); only its first frame is read.
//   - `accept(width, height)` is called with the frame's size, and the logical screen's for a
//     GIF (SystemPictureLayout), before any pixel is copied; it throws to refuse the picture, and
//     the exception passes through unchanged.
//   - `row(y, pixels)` then receives every row from the top, y = 0 .. height-1, as `width` pixels
//     of blue, green, red and alpha (straight, not premultiplied; 255 where the format has no
//     transparency). The buffer is valid only during the call.
//   - Anything the system cannot read throws SystemPictureError with the system's reason.
// Any thread; each call is independent.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

namespace tavrel {

class SystemPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the first frame lies: a GIF's image sits at (Left, Top) of a logical screen of
// ScreenWidth x ScreenHeight; for every other format the frame is the whole picture.
struct SystemPictureLayout {
  std::int32_t Width = 0;  // the frame's size
  std::int32_t Height = 0;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t ScreenWidth = 0;
  std::int32_t ScreenHeight = 0;
};

void ReadSystemPicture(std::span<const std::uint8_t> bytes,
                       const std::function<void(const SystemPictureLayout& layout)>& accept,
                       const std::function<void(std::int32_t y, const std::uint8_t* bgra)>& row);

}  // namespace tavrel
