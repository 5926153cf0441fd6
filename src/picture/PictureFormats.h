// The picture formats the system reads, one row each: the extensions that name it, what its
// header tells without a decoder, and its decoder behind one signature. Everything that opens a
// picture by its name (the show's picture preparation, tavrel-make, the tests, the fuzz targets)
// finds its row here rather than choosing a decoder itself, so a new format is one new row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {

// The formats a picture file can have, chosen by the upper-cased extension of its name.
enum class PictureFormat { Jpeg, Gif, Bmp, Png, Webp, Heif };

// What a decode is asked for. The planner is followed by the formats that can decode reduced or
// in part (JPEG and HEIF); the others always decode the whole picture and never call it.
struct PictureRequest {
  Colour Background = 0;  // what transparent parts become (formats without transparency ignore it)
  JpegPlanner Planner;
  PictureLimits Limits = DefaultPictureLimits;
};

struct PictureFormatRow {
  PictureFormat Format;
  std::string_view Name;                     // as messages name it: "JPEG", "WebP"
  std::vector<std::string_view> Extensions;  // upper case, dot included: ".JPG", ".JPEG"
  // The size the file's header states, as stored (before any turn), read without a decoder
  // (HeaderSizes.h); null where only the decoder's library reads it.
  std::optional<PictureSize> (*HeaderSize)(std::span<const std::uint8_t> file) = nullptr;
  // The picture: the whole, or what the planner asked for; FullSize and Region are upright.
  DecodedPicture (*Decode)(std::span<const std::uint8_t> file, const PictureRequest& request) = nullptr;
  // Where the file's structure alone tells what the decode would take, the judgement the decode
  // makes before it decodes, without decoding: a PictureError as the decode would throw, else the
  // upright full size where the structure states it. Null where only a decode tells (it costs
  // little there; a HEIF decode takes more than a second a photo).
  std::optional<PictureSize> (*JudgeFromHeader)(std::span<const std::uint8_t> file,
                                                const PictureRequest& request) = nullptr;
};

// Every format, one row each.
const std::vector<PictureFormatRow>& PictureFormatRows();
const PictureFormatRow& RowOf(PictureFormat format);

// The format an upper-cased extension names (".JPG" and ".JPEG" JPEG, ".GIF" GIF, ".BMP" BMP,
// ".PNG" PNG, ".WEBP" WebP, ".HEIC" and ".HEIF" HEIF); anything else none.
std::optional<PictureFormat> PictureFormatOf(std::string_view upperCaseExtension);
// The row of the format `fileName`'s extension names (UpperCaseExtension); null when none does.
const PictureFormatRow* PictureFormatOfFile(std::string_view fileName);

}  // namespace tavrel
