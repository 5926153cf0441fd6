/*
 * Encodes a bitmap as PNG through libpng into "<name>.part", which is renamed over the target only
 * after encoding and closing both succeed. libpng reports errors through onError, which saves the
 * message in a PngFailure and longjmps back into encode. encode keeps no C++ objects alive across
 * setjmp, so the jump skips no destructors. WritePngFile builds the row pointers, picks the zlib
 * level, and turns any failure into an ImageWriteError after removing the part file.
 */
#include "writers/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavrel {
namespace {

// zlib levels: 1 is several times faster than the default 6 on photographs.
constexpr int kFastLevel = 1;
// zlib's highest level, used for PngCompression::Small.
constexpr int kSmallLevel = 9;

// libpng reports through these; the message is kept for the error we throw after longjmp.
struct PngFailure {
  char message[256] = "unknown libpng error";
};

void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  // Longer messages are cut to fit the buffer, and "%s" keeps the message from being read as a
  // format.
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped and do not stop the write.
void onWarning(png_structp, png_const_charp) {}

// The libpng part alone, with no C++ object alive across setjmp: false on failure, with the
// reason in `failure`.
bool encode(std::FILE* file, const Bitmap& bitmap, png_bytep* rows, int level, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // setjmp returns nonzero only when onError jumps here; both structs are freed and the reason is
  // already in `failure`.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // our rows hold blue, green, red
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePngFile(const std::string& fileName, const Bitmap& bitmap, PngCompression compression) {
  if (bitmap.isEmpty()) throw ImageWriteError(fileName + ": cannot write an empty picture as PNG");
  std::vector<png_bytep> rows(std::size_t(bitmap.height()));
  // png_write_image takes non-const row pointers, so the bitmap's rows are cast.
  for (std::int32_t y = 0; y < bitmap.height(); ++y) rows[std::size_t(y)] = const_cast<png_bytep>(bitmap.row(y));

  const std::string part = fileName + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) throw ImageWriteError(fileName + ": cannot create the file: " + std::strerror(errno));
  PngFailure failure;
  const int level = compression == PngCompression::Fast ? kFastLevel : kSmallLevel;
  const bool encoded = encode(file, bitmap, rows.data(), level, failure);
  // The close is checked because a full disk can surface only when buffered bytes are flushed;
  // errno then supplies the message.
  const bool closed = std::fclose(file) == 0;
  std::error_code ignored;
  if (!encoded || !closed) {
    std::filesystem::remove(part, ignored);
    throw ImageWriteError(fileName + ": cannot write the PNG: " + (encoded ? std::strerror(errno) : failure.message));
  }
  std::error_code renamed;
  // The error_code overload reports failure instead of throwing, so the part file can be removed
  // first.
  std::filesystem::rename(part, fileName, renamed);
  if (renamed) {
    std::filesystem::remove(part, ignored);
    throw ImageWriteError(fileName + ": cannot put the PNG in place: " + renamed.message());
  }
}

}  // namespace tavrel
