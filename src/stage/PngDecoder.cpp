// PNG through libpng's simplified reader. It keeps its own setjmp inside libpng and reports
// failures as a message in the image record, so no jump crosses our code; it converts every PNG
// kind to 8-bit blue, green, red and composites transparency over the colour we give it.
#include <png.h>

#include "stage/PictureDecoders.h"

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
  png.image.format = PNG_FORMAT_BGR;
  Bitmap picture(static_cast<std::int32_t>(png.image.width), static_cast<std::int32_t>(png.image.height));
  png_color under{RedOf(background), GreenOf(background), BlueOf(background)};
  // The row stride is counted in components; with 8-bit components that is bytes.
  if (!png_image_finish_read(&png.image, &under, picture.data(), static_cast<png_int_32>(picture.stride()), nullptr)) {
    png.fail();
  }
  return picture;
}

}  // namespace tavrel
