// HEIC and HEIF through libheif. The primary image's size is read from the file's boxes and checked
// before anything is decoded; libheif is also told our side limit, so it refuses larger pictures
// itself. libheif applies the file's own turn and mirror boxes, which is how a HEIF picture says
// which way is up (its Exif orientation, when present, repeats them and is not applied again).
#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

[[noreturn]] void fail(const std::string& what) { throw PictureError("HEIF: " + what); }

void check(const heif_error& error) {
  if (error.code != heif_error_Ok) fail(error.message != nullptr ? error.message : "unknown error");
}

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};

}  // namespace

Bitmap DecodeHeifPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  if (bytes.size() < 12 || heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(
                                                                 bytes.size(), 64))) == heif_filetype_no) {
    fail("not a HEIF picture");
  }
  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_context_set_maximum_image_size_limit(context.get(),
                                            static_cast<int>(std::min<std::int64_t>(limits.MaxSide, INT32_MAX)));
  check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr));

  heif_image_handle* rawHandle = nullptr;
  check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
  std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
  CheckPictureSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()), limits,
                   "HEIF");
  const bool hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  // Per pixel: libheif's decoded planes (at most 3 bytes), its interleaved result (3 or 4), a
  // turned copy of that when the file asks for one (3 or 4), our 24-bit bitmap, and with
  // transparency our 32-bit copy for the blend.
  CheckPictureMemory(std::int64_t(heif_image_handle_get_width(handle.get())) *
                         heif_image_handle_get_height(handle.get()) * (hasAlpha ? 3 + 4 + 4 + 3 + 4 : 3 + 3 + 3 + 3),
                     limits, "HEIF");

  const bool alpha = hasAlpha;
  heif_image* rawImage = nullptr;
  check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr));
  std::unique_ptr<heif_image, ImageRelease> image(rawImage);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  CheckPictureSize(width, height, limits, "HEIF");
  int stride = 0;
  const std::uint8_t* in = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (in == nullptr || stride < width * (alpha ? 4 : 3)) fail("the decoder gave no picture");

  Bitmap picture(width, height);
  if (alpha) {
    // RGBA rows to BGRA, then the same blend as every other transparent picture.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* from = in + std::size_t(y) * stride;
      std::uint8_t* to = pixels.data() + std::size_t(y) * width * 4;
      for (int x = 0; x < width; ++x, from += 4, to += 4)
        to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
    }
    BlendOver(pixels.data(), picture, background);
  } else {
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* from = in + std::size_t(y) * stride;
      std::uint8_t* to = picture.row(y);
      for (int x = 0; x < width; ++x, from += 3, to += 3) to[0] = from[2], to[1] = from[1], to[2] = from[0];
    }
  }
  return picture;
}

}  // namespace tavrel
