// PNG through libpng's reading API, row by row into the bitmap. libpng's simplified reader would
// inflate and keep every compressed text chunk (zTXt, iTXt) before we could see the header: a
// 16x16 picture in a file of a few hundred kilobytes could then cost gigabytes. Here every chunk
// the picture does not need (text, colour profiles, suggested palettes, unknown chunks) is skipped
// unread, and what libpng may allocate for one chunk is capped. The error handler jumps back into
// this function only through the C frames of libpng, never across one of our objects.
#include <png.h>

#include <csetjmp>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/HeaderSizes.h"
#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

// The most libpng may allocate for one ancillary chunk it keeps (a palette, transparency,
// gamma and such need a few kilobytes).
constexpr png_alloc_size_t kMaxChunkBytes = 64 * 1024;

struct Source {
  std::span<const std::uint8_t> Bytes;
  std::size_t At = 0;
};

struct ErrorState {
  std::jmp_buf Jump;
  char Message[200] = {};
};

void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
  std::strncpy(state->Message, message != nullptr ? message : "damaged file", sizeof state->Message - 1);
  std::longjmp(state->Jump, 1);
}
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->Bytes.size() - source->At) png_error(png, "the file is cut short");
  std::memcpy(out, source->Bytes.data() + source->At, length);
  source->At += length;
}

// The chunks skipped unread: every chunk libpng knows that does not change the pixels, and with
// PNG_HANDLE_CHUNK_NEVER below every unknown one.
constexpr png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0tIME\0pHYs\0oFFs\0sTER\0";

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Everything libpng does is in this function, which holds no object with a destructor: a
// longjmp out of libpng lands in its setjmp and leaves it by a return.
bool readPng(PngRead& read, ErrorState& error, Source& source, const PictureLimits& limits, Colour background,
             Bitmap& picture, std::string& refusal) {
  png_structp png = read.png;
  png_infop info = read.info;
  // Changed after setjmp and read after a jump back: volatile, so no register keeps a stale copy.
  std::uint8_t* volatile pixels = nullptr;
  if (setjmp(error.Jump) != 0) {
    std::free(pixels);
    return false;
  }
  png_set_read_fn(png, &source, readBytes);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, sizeof kSkipped / 5);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 32);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  try {
    CheckPictureSize(width, height, limits, "PNG");
  } catch (const PictureError& e) {
    refusal = e.what();
    return false;
  }
  // The same conversions as every other reader: 8-bit blue, green, red, alpha kept apart.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  double gamma = 0;
  if (png_get_gAMA(png, info, &gamma) != 0) png_set_gamma(png, PNG_DEFAULT_sRGB, gamma);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const bool alpha = channels == 4;
  // The result, one row for libpng, and an interlaced picture with transparency whole, as its
  // passes go over it several times before it can be blended.
  const bool whole = alpha && passes > 1;
  try {
    CheckPictureMemory(std::int64_t(width) * height * (3 + (whole ? 4 : 0)) + std::int64_t(width) * 4, limits, "PNG");
    picture = Bitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  } catch (const std::exception& e) {
    refusal = e.what();
    return false;
  }
  if (channels != 3 && channels != 4) png_error(png, "unexpected pixel layout");
  const std::size_t rowBytes = std::size_t(width) * channels;
  pixels = static_cast<std::uint8_t*>(std::calloc(whole ? rowBytes * height : rowBytes, 1));
  if (pixels == nullptr) png_error(png, "no memory for a row");
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (!alpha) {
        png_read_row(png, picture.row(static_cast<std::int32_t>(y)), nullptr);
        continue;
      }
      std::uint8_t* row = whole ? pixels + rowBytes * y : pixels;
      png_read_row(png, row, nullptr);
      if (!whole) {
        // One row blended straight into the picture.
        const std::uint8_t* in = row;
        std::uint8_t* out = picture.row(static_cast<std::int32_t>(y));
        const unsigned under[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
        for (png_uint_32 x = 0; x < width; ++x, in += 4, out += 3) {
          const unsigned a = in[3];
          for (int c = 0; c < 3; ++c)
            out[c] = static_cast<std::uint8_t>((in[c] * a + under[c] * (255 - a) + 127) / 255);
        }
      }
    }
  }
  png_read_end(png, nullptr);  // checks the rest of the picture data and its checksums
  if (whole) BlendOver(pixels, picture, background);
  std::free(pixels);
  pixels = nullptr;
  return true;
}

}  // namespace

Bitmap DecodePngPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw PictureError("PNG: not a PNG file");
  // The header's own size first, before libpng reads a chunk: an interlaced picture that may be
  // transparent is held whole as 32-bit pixels as well as our 24-bit ones.
  if (const std::optional<PictureSize> size = PngHeaderSize(bytes)) {
    CheckPictureSize(size->Width, size->Height, limits, "PNG");
    const bool interlaced = bytes.size() > 28 && bytes[28] != 0;
    CheckPictureMemory(std::int64_t(size->Width) * size->Height * (3 + (interlaced ? 4 : 0)), limits, "PNG");
  }
  ErrorState error;
  PngRead read;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  if (read.png == nullptr) throw std::bad_alloc();
  read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) throw std::bad_alloc();
  Source source{bytes, 0};
  Bitmap picture;
  std::string refusal;
  if (!readPng(read, error, source, limits, background, picture, refusal)) {
    throw PictureError(refusal.empty() ? std::string("PNG: ") + error.Message : refusal);
  }
  return picture;
}

}  // namespace tavrel
