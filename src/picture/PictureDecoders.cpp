#include "picture/PictureDecoders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/system/FileSystem.h"
#include "platform/system/WholeFile.h"

namespace tavrel {

void CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string_view what) {
  if (width <= 0 || height <= 0) {
    throw PictureError(std::string(what) + " picture has no pixels (" + std::to_string(width) + "x" +
                       std::to_string(height) + ")");
  }
  if (width > limits.MaxSide || height > limits.MaxSide || width * height > limits.MaxPixels) {
    throw PictureError(std::string(what) + " picture of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels is larger than the " + std::to_string(limits.MaxPixels) + "-pixel limit");
  }
}

void CheckPictureMemory(std::int64_t bytes, const PictureLimits& limits, std::string_view what) {
  if (bytes > limits.MaxBytes) {
    throw PictureError(std::string(what) + " picture needs " + std::to_string(bytes) + " bytes to decode, more than " +
                       "the " + std::to_string(limits.MaxBytes) + "-byte budget");
  }
}

PictureLimits PictureLimitsForStage(std::int32_t width, std::int32_t height) {
  PictureLimits limits;
  const std::int64_t stageBytes = std::int64_t(std::max(width, 0)) * std::max(height, 0) * 3;
  limits.MaxBytes = std::clamp<std::int64_t>(16 * stageBytes, MinStagePictureBytes, MaxPictureBytes);
  return limits;
}

std::int64_t WebpDecodeBytes(std::int64_t width, std::int64_t height, bool lossless, bool alpha, bool turned) {
  // Our 24-bit bitmap; with transparency the 32-bit pixels libwebp delivers beside it; turned
  // upright, a second 24-bit bitmap. libwebp's own: a lossless picture is decoded whole into 32-bit
  // pixels before it is converted, with its transforms' and caches' data beside them (about half a
  // byte a pixel more, measured); a lossy one keeps a few rows, but its transparency is a whole
  // plane of its own, itself coded losslessly (one byte a pixel, and up to four while it decodes).
  double perPixel = 3 + (alpha ? 4 : 0) + (turned ? 3 : 0);
  if (lossless)
    perPixel += 4.5;
  else if (alpha)
    perPixel += 5;
  return static_cast<std::int64_t>(double(width) * double(height) * perPixel);
}

void BlendOver(const std::uint8_t* bgra, Bitmap& picture, Colour background) {
  const unsigned under[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    std::uint8_t* out = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, bgra += 4, out += 3) {
      const unsigned alpha = bgra[3];
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((bgra[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
  }
}

unsigned JpegReductionFor(PictureSize full, PictureSize minimum) {
  if (minimum.Width <= 0 || minimum.Height <= 0) return 1;
  for (unsigned d : {8u, 4u, 2u}) {
    // libjpeg rounds reduced sizes up: ceil(size / d).
    const std::int64_t w = (std::int64_t(full.Width) + d - 1) / d, h = (std::int64_t(full.Height) + d - 1) / d;
    if (w >= minimum.Width && h >= minimum.Height) return d;
  }
  return 1;
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName) {
  // A listed path is written the Windows way: "\" separates folders as "/" does.
  WholeFile file = ReadWholeFile(SystemPath(fileName), MaxPictureFileBytes);
  if (!file.Error.empty()) throw PictureError("cannot read picture file \"" + fileName + "\": " + file.Error);
  // A file that shrank while it was read gives fewer bytes: the decoder sees truncated data.
  return std::move(file.Bytes);
}

}  // namespace tavrel
