// PNG through libpng's simplified reader. It keeps its own setjmp inside libpng and reports
// failures as a message in the image record, so no jump crosses our code; it converts every PNG
// kind to 8-bit blue, green, red (and alpha, which we blend over the background).
#include <png.h>

#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

class PngImage {
 public:
  PngImage() {
    image.version = PNG_IMAGE_VERSION;
    image.opaque = nullptr;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  [[noreturn]] void fail() const { throw PictureError(std::string("PNG: ") + image.message); }

  png_image image{};
};

}  // namespace

Bitmap DecodePngPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) png.fail();
  CheckPictureSize(png.image.width, png.image.height, limits, "PNG");
  const bool transparent = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // 24-bit pixels, and with transparency the 32-bit pixels libpng delivers beside them.
  CheckPictureMemory(std::int64_t(png.image.width) * png.image.height * (transparent ? 7 : 3), limits, "PNG");
  Bitmap picture(static_cast<std::int32_t>(png.image.width), static_cast<std::int32_t>(png.image.height));
  if (!transparent) {
    png.image.format = PNG_FORMAT_BGR;
    // The row stride is counted in components; with 8-bit components that is bytes.
    if (!png_image_finish_read(&png.image, nullptr, picture.data(), static_cast<png_int_32>(picture.stride()),
                               nullptr)) {
      png.fail();
    }
    return picture;
  }
  // With transparency: blend each pixel over the background ourselves, by plain weights on the
  // stored values, as a GIF's or a flattened icon's edges are. (libpng would blend in linear
  // light, which makes half-transparent parts look lighter than elsewhere in the program.)
  png.image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint8_t> pixels(std::size_t(png.image.width) * png.image.height * 4);
  if (!png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr)) png.fail();
  BlendOver(pixels.data(), picture, background);
  return picture;
}

}  // namespace tavrel
