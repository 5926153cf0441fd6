// Picture file decoders: JPEG (libjpeg-turbo), GIF (giflib), BMP (our own reader), PNG (libpng),
// WebP (libwebp) and HEIC/HEIF (libheif).
//
// Contract:
//   - Each decoder works on the bytes of a whole file held in memory and either returns a complete
//     24-bit bitmap or throws PictureError saying what is wrong. Nothing is ever half decoded:
//     truncated data is an error, not a picture with a grey lower half.
//   - The picture's size is read from its header and checked against the limits below before
//     any pixel memory is allocated. The default limits allow 128 Mi pixels (134 million, e.g.
//     16384 x 8192; at most 402 MB of 24-bit pixels) and sides up to Bitmap::MaxSide; a picture
//     beyond them is refused. Fuzzers and tests pass smaller limits.
//   - The memory a decode needs (its result, the library's whole-picture buffers such as a
//     progressive JPEG's coefficients, and any second copy) is worked out from the header too, and
//     a picture that needs more than the limits' MaxBytes is refused before anything is allocated.
//     A header of a few hundred bytes can otherwise claim a gigabyte. The stage derives its
//     budget with PictureLimitsForStage.
//   - A JPEG is refused when it has more than MaxJpegScans scans, or when its data ends or breaks
//     off early (libjpeg would fill the rest with grey and call it a success).
//   - The libraries' error handlers return control to us (setjmp/longjmp around C calls only,
//     never across a C++ object with a destructor), so no corrupt file ends the process and no
//     library writes to stderr.
//   - GIF, PNG, WebP and HEIF are flattened: transparent pixels (and, for PNG, WebP and HEIF,
//     partly transparent ones, blended) become the given background colour. JPEG and BMP have no
//     transparency here; the fourth byte of a 32-bit BMP is ignored.
//   - Pictures come out upright: a JPEG's or WebP's Exif orientation is applied (PictureOrientation.h),
//     and a HEIF's turn and mirror boxes; sizes and regions are those of the upright picture.
//   - ReadPictureFile takes a listed path as the catalogue does ("\" separates folders too) and
//     reads regular files only (a directory or a device named like a picture is
//     refused) of at most MaxPictureFileBytes.
// Main thread or any single thread: the decoders keep no shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

// A picture file that cannot be read or decoded; the message names the file or format and the fault.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PictureSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The most memory one picture's decode may take, whatever the stage.
inline constexpr std::int64_t MaxPictureBytes = 512LL * 1024 * 1024;
// A progressive file may have a great many scans, each a full pass over the picture; real
// encoders write about ten. More than this is a file built to burn time.
inline constexpr int MaxJpegScans = 500;

struct PictureLimits {
  std::int64_t MaxSide = Bitmap::MaxSide;
  std::int64_t MaxPixels = 128LL * 1024 * 1024;
  std::int64_t MaxBytes = MaxPictureBytes;  // memory for one decode, see the contract above
};
inline constexpr PictureLimits DefaultPictureLimits{};

// The limits for pictures shown on a stage of width x height: a decode may need 16 times the
// stage's 24-bit bytes, but never less than MinStagePictureBytes (a preview's stage of 152 x 112
// would otherwise refuse an everyday photo, which its reduced decode reads in a few megabytes)
// and never more than MaxPictureBytes.
inline constexpr std::int64_t MinStagePictureBytes = 64LL * 1024 * 1024;
PictureLimits PictureLimitsForStage(std::int32_t width, std::int32_t height);
inline constexpr std::int64_t MaxPictureFileBytes = 768LL * 1024 * 1024;

// Throws PictureError when width x height is empty or beyond `limits`; `what` names the format.
void CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string_view what);
// Throws PictureError when a decode needs more than limits.MaxBytes bytes.
void CheckPictureMemory(std::int64_t bytes, const PictureLimits& limits, std::string_view what);

// Reads a whole regular file. Throws PictureError naming the file when it is missing, not a
// regular file, larger than MaxPictureFileBytes or unreadable.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName);

// ---- JPEG ----------------------------------------------------------------------------------------

// What the caller will do with the picture, asked once the header is read (with the full size):
// Both are in the upright picture's terms (the Exif orientation applied); the decoder turns them
// into the stored picture's before it decodes, so a turned picture is decoded reduced or in part too.
//   - ScaleTo (not 0x0): the caller wants the whole picture at exactly this size. The decoder
//     decodes at the strongest of libjpeg-turbo's 1/2, 1/4 and 1/8 reductions that is still at
//     least that large in both directions (JpegReductionFor) and resamples the rows smoothly to
//     the exact size as they come (PictureResampling.h), so neither the full-size nor the reduced
//     picture is ever held whole: a photo shown much smaller than it is costs little time and
//     memory.
//   - Region (not empty, used without ScaleTo): the caller needs only this part of the picture,
//     at full size; rows above it are skipped without being fully decoded, rows below not read.
struct JpegRequest {
  PictureSize ScaleTo;
  Rect Region;
};
using JpegPlanner = std::function<JpegRequest(PictureSize fullSize)>;

// The reduction denominator (1, 2, 4 or 8) for a picture of `full` size wanted at least `minimum`.
unsigned JpegReductionFor(PictureSize full, PictureSize minimum);

struct DecodedPicture {
  Bitmap Pixels;         // full size, ScaleTo, or the Region
  PictureSize FullSize;  // the upright size the file's header gives
  Rect Region;           // the part of the upright full picture the pixels show, in full-size pixels
};

DecodedPicture DecodeJpegPicture(std::span<const std::uint8_t> bytes, const JpegPlanner& planner = {},
                                 const PictureLimits& limits = DefaultPictureLimits);

// ---- GIF, BMP, PNG -----------------------------------------------------------------------------

// The first image of the file, drawn at its place on the logical screen (widened to hold the
// image when the screen is smaller); the rest of the screen and transparent pixels are `background`.
Bitmap DecodeGifPicture(std::span<const std::uint8_t> bytes, Colour background,
                        const PictureLimits& limits = DefaultPictureLimits);

// Windows and OS/2 bitmaps: the 12-byte OS/2 1.x header, the OS/2 2.x header (16 to 64 bytes) and
// the Windows headers of 40, 52, 56, 108 and 124 bytes; 1, 4, 8, 16, 24 and 32 bits per pixel;
// uncompressed, RLE8, RLE4 and bit fields (also with an alpha mask); rows bottom-up or top-down.
Bitmap DecodeBmpPicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = DefaultPictureLimits);

// Any PNG libpng reads (palette, grey, 16 bits, interlaced, with alpha or tRNS), composited over
// `background`. Chunk checksums are verified; a bad one is an error.
Bitmap DecodePngPicture(std::span<const std::uint8_t> bytes, Colour background,
                        const PictureLimits& limits = DefaultPictureLimits);

// Lossy, lossless and transparent WebP, composited over `background`; an animated WebP is refused.
// WebpDecodeBytes is the memory such a decode takes.
std::int64_t WebpDecodeBytes(std::int64_t width, std::int64_t height, bool lossless, bool alpha, bool turned);
Bitmap DecodeWebpPicture(std::span<const std::uint8_t> bytes, Colour background,
                         const PictureLimits& limits = DefaultPictureLimits);

// The primary image of a HEIC or HEIF file (HEVC-coded as cameras and phones write them, one
// picture or a grid of tiles), composited over `background`. The planner is asked as for a JPEG,
// with the upright size: the picture is then converted straight into the size or the part asked
// for, as it comes out of the decoder (a JPEG's reduced decode has no HEIF counterpart, so the
// whole picture is decoded, in its own colour format). See HeifBoxes.h for what is counted.
DecodedPicture DecodeHeifPictureFor(std::span<const std::uint8_t> bytes, Colour background, const JpegPlanner& planner,
                                    const PictureLimits& limits = DefaultPictureLimits);
Bitmap DecodeHeifPicture(std::span<const std::uint8_t> bytes, Colour background,
                         const PictureLimits& limits = DefaultPictureLimits);
// The judgement DecodeHeifPictureFor makes from the file's boxes before anything is decoded
// (sizes, and the memory for the size the planner asks for); throws PictureError as it would.
void CheckHeifPicture(std::span<const std::uint8_t> bytes, const JpegPlanner& planner,
                      const PictureLimits& limits = DefaultPictureLimits);

// `picture.width() x picture.height()` pixels of blue, green, red, alpha (rows without gaps) into
// `picture`, each blended over `background` by plain weights on the stored values, as a GIF's or a
// flattened icon's edges are (libraries that blend in linear light make half-transparent parts look
// lighter than elsewhere in the program).
void BlendOver(const std::uint8_t* bgra, Bitmap& picture, Colour background);

}  // namespace tavrel
