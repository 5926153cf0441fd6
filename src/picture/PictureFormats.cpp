/*
 * Gives every picture format one row in a table built once on first use: its name, extensions, an
 * optional header-size reader, a decoder and an optional judgement from the header. The adapters
 * give each format's decoder the same signature, taking a PictureRequest and returning a
 * DecodedPicture; formats decoded only whole are wrapped so that their FullSize and Region are
 * those of the bitmap. Lookups run from a file name to its upper-cased extension, then to a
 * format, then to that format's row, each by a linear scan of the table.
 */
#include "picture/PictureFormats.h"

#include <string>

#include "picture/HeaderSizes.h"
#include "picture/HeifBoxes.h"
#include "picture/PictureOrientation.h"
#include "platform/system/FileNames.h"

namespace tavrel {
namespace {

// A format decoded whole, its size and region those of the bitmap.
DecodedPicture Whole(Bitmap pixels) {
  DecodedPicture decoded;
  decoded.FullSize = {pixels.width(), pixels.height()};
  // A whole decode shows all of the picture, so Region is the bitmap's own rectangle, which starts
  // at the origin.
  decoded.Region = pixels.rect();
  // The move comes last, after FullSize and Region have read the bitmap's sides.
  decoded.Pixels = std::move(pixels);
  return decoded;
}

// Only JPEG and HEIF pass the planner on; the other adapters drop it and ignore the request's
// Planner.
DecodedPicture DecodeJpeg(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return DecodeJpegPicture(file, request.Planner, request.Limits);
}
DecodedPicture DecodeGif(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return Whole(DecodeGifPicture(file, request.Background, request.Limits));
}
DecodedPicture DecodeBmp(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return Whole(DecodeBmpPicture(file, request.Limits));
}
DecodedPicture DecodePng(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return Whole(DecodePngPicture(file, request.Background, request.Limits));
}
DecodedPicture DecodeWebp(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return Whole(DecodeWebpPicture(file, request.Background, request.Limits));
}
DecodedPicture DecodeHeif(std::span<const std::uint8_t> file, const PictureRequest& request) {
  return DecodeHeifPictureFor(file, request.Background, request.Planner, request.Limits);
}

// The size a HEIF's primary item declares, else its canvas.
PictureSize StoredSize(const HeifLayout& layout) { return layout.Declared.Width > 0 ? layout.Declared : layout.Canvas; }

// The decoder's own judgement of a HEIF's boxes; then the size they describe, turned as they say.
std::optional<PictureSize> JudgeHeif(std::span<const std::uint8_t> file, const PictureRequest& request) {
  CheckHeifPicture(file, request.Planner, request.Limits);
  const std::optional<HeifLayout> layout = HeifLayoutOf(file);
  if (!layout) return std::nullopt;  // a system reader that reads the file without our box reader
  const PictureSize stored = StoredSize(*layout);
  // Orientations 5 to 8 swap the sides: a stored 4032 x 3024 picture with turn 6 is reported as
  // 3024 x 4032.
  return SwapsSides(layout->Turn) ? PictureSize{stored.Height, stored.Width} : stored;
}

std::optional<PictureSize> HeifHeaderSize(std::span<const std::uint8_t> file) {
  const std::optional<HeifLayout> layout = HeifLayoutOf(file);
  if (!layout) return std::nullopt;
  // Unlike JudgeHeif, this reports the size as stored, before any turn, as the row's HeaderSize
  // contract requires.
  return StoredSize(*layout);
}

}  // namespace

const std::vector<PictureFormatRow>& PictureFormatRows() {
  // BMP and WebP have no header-size reader, and only HEIF has a header judgement; the others
  // leave those fields null.
  static const std::vector<PictureFormatRow> rows{
      {PictureFormat::Jpeg, "JPEG", {".JPG", ".JPEG"}, JpegFrameSize, DecodeJpeg, nullptr},
      {PictureFormat::Gif, "GIF", {".GIF"}, GifScreenSize, DecodeGif, nullptr},
      {PictureFormat::Bmp, "BMP", {".BMP"}, nullptr, DecodeBmp, nullptr},
      {PictureFormat::Png, "PNG", {".PNG"}, PngHeaderSize, DecodePng, nullptr},
      {PictureFormat::Webp, "WebP", {".WEBP"}, nullptr, DecodeWebp, nullptr},
      {PictureFormat::Heif, "HEIF", {".HEIC", ".HEIF"}, HeifHeaderSize, DecodeHeif, JudgeHeif},
  };
  return rows;
}

const PictureFormatRow& RowOf(PictureFormat format) {
  for (const PictureFormatRow& row : PictureFormatRows()) {
    if (row.Format == format) return row;
  }
  throw PictureError("no such picture format");  // every enumerator has its row
}

std::optional<PictureFormat> PictureFormatOf(std::string_view upperCaseExtension) {
  for (const PictureFormatRow& row : PictureFormatRows()) {
    for (std::string_view extension : row.Extensions) {
      // The eight extensions are distinct across the rows, so the order of the rows never changes
      // the answer.
      if (extension == upperCaseExtension) return row.Format;
    }
  }
  return std::nullopt;
}

const PictureFormatRow* PictureFormatOfFile(std::string_view fileName) {
  // The comparison is exact, so a name without one of the listed extensions, such as ".jpgx",
  // gives null.
  const std::optional<PictureFormat> format = PictureFormatOf(UpperCaseExtension(fileName));
  return format ? &RowOf(*format) : nullptr;
}

}  // namespace tavrel
