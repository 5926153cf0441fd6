// The JPEG, GIF, PNG, WebP and HEIF readers of PictureDecoders.h on a system whose own picture
// reader does the decoding (SystemPictureReader.h: the Windows Imaging Component). The contract is
// the same as with the libraries: the size in the file's own header is checked against the limits
// before the system's reader sees the file, and the size it reports before any pixel is copied; a
// file the system cannot read is a PictureError; transparency is flattened onto the background; a
// JPEG wanted smaller is resampled row by row as it arrives, so we never hold the full-size
// picture as a bitmap; and a JPEG's Exif orientation turns it upright. BMP keeps our own reader on
// every system.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "picture/HeaderSizes.h"
#include "picture/HeifBoxes.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureOrientation.h"
#include "picture/PictureResampling.h"
#include "platform/graphics/SystemPictureReader.h"

namespace tavrel {
namespace {

// One row of straight BGRA over `background`, as blue, green, red.
void Flatten(const std::uint8_t* bgra, std::int32_t width, Colour background, std::uint8_t* bgr) {
  const unsigned b = BlueOf(background), g = GreenOf(background), r = RedOf(background);
  for (std::int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    const unsigned a = bgra[3];
    if (a == 255) {
      bgr[0] = bgra[0], bgr[1] = bgra[1], bgr[2] = bgra[2];
    } else {
      const unsigned keep = 255 - a;
      bgr[0] = static_cast<std::uint8_t>((bgra[0] * a + b * keep + 127) / 255);
      bgr[1] = static_cast<std::uint8_t>((bgra[1] * a + g * keep + 127) / 255);
      bgr[2] = static_cast<std::uint8_t>((bgra[2] * a + r * keep + 127) / 255);
    }
  }
}

// Refuses a picture whose header claims more than the limits before the system's reader sees
// it: that reader may decode the whole picture as it opens the file (Wine's JPEG and PNG readers
// do, and a header claiming a gigapixel picture brought the process down there).
void CheckHeaderSize(const std::optional<PictureSize>& size, const PictureLimits& limits, std::string_view what) {
  if (size) CheckPictureSize(size->Width, size->Height, limits, what);
  // Without a size the system's reader finds the fault, or the layout check refuses the size.
}

// What the system's reader keeps while we copy rows out of it: the whole frame, decoded as the file
// stores it (Wine's JPEG and PNG readers decode all of it when the file is opened), taken at 4
// bytes a pixel (8 for a PNG of 16-bit samples), and the converter's band of 32-bit rows.
std::int64_t SystemReaderBytes(std::int64_t width, std::int64_t height, int bytesPerPixel = 4) {
  return width * height * bytesPerPixel + width * 4 * 64;
}

// The bytes per pixel a PNG's header says its samples take, as the system's reader holds them.
int PngSystemBytesPerPixel(std::span<const std::uint8_t> bytes) { return bytes.size() > 24 && bytes[24] == 16 ? 8 : 4; }

// Reads the picture through the system, naming the format in errors.
template <class Accept, class Row>
void Read(std::span<const std::uint8_t> bytes, std::string_view what, Accept&& accept, Row&& row) {
  try {
    ReadSystemPicture(bytes, accept, row);
  } catch (const SystemPictureError& e) {
    throw PictureError(std::string(what) + ": " + e.what());
  }
}

// The whole picture (or the GIF's logical screen) over `background`.
Bitmap DecodeWhole(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits,
                   std::string_view what, bool onScreen, int systemBytesPerPixel = 4) {
  Bitmap picture;
  SystemPictureLayout placed;
  std::vector<std::uint8_t> line;
  Read(
      bytes, what,
      [&](const SystemPictureLayout& layout) {
        placed = layout;
        if (!onScreen) placed.Left = placed.Top = 0;
        // The logical screen widens to hold the image wherever it lies.
        const std::int64_t width =
            onScreen ? std::max<std::int64_t>(placed.ScreenWidth, std::int64_t(placed.Left) + placed.Width)
                     : placed.Width;
        const std::int64_t height =
            onScreen ? std::max<std::int64_t>(placed.ScreenHeight, std::int64_t(placed.Top) + placed.Height)
                     : placed.Height;
        CheckPictureSize(placed.Width, placed.Height, limits, what);
        CheckPictureSize(width, height, limits, what);
        // The frame as the system holds it, and our 24-bit picture (the whole logical screen for a GIF).
        CheckPictureMemory(SystemReaderBytes(placed.Width, placed.Height, systemBytesPerPixel) + width * height * 3,
                           limits, what);
        picture = Bitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), background);
        line.resize(std::size_t(placed.Width) * 3);
      },
      [&](std::int32_t y, const std::uint8_t* bgra) {
        Flatten(bgra, placed.Width, background, picture.row(placed.Top + y) + std::size_t(placed.Left) * 3);
      });
  return picture;
}

}  // namespace

DecodedPicture DecodeJpegPicture(std::span<const std::uint8_t> bytes, const JpegPlanner& planner,
                                 const PictureLimits& limits) {
  // The system's reader hands over the rows as the file stores them; the Exif orientation is
  // read from the file's own segments, the caller plans with the upright picture, and the
  // request is turned into the stored picture's terms here, as the libjpeg path does.
  // What libjpeg's path refuses from the file's structure, refused here before the system's
  // reader spends time and memory on it: more scans than any encoder writes, and a progressive
  // picture whose coefficients alone exceed the budget.
  const std::optional<JpegFrameHeader> frame = ReadJpegFrameHeader(bytes);
  CheckHeaderSize(frame ? std::optional(frame->Size) : std::nullopt, limits, "JPEG");
  if (frame) CheckPictureMemory(JpegCoefficientBytes(*frame), limits, "JPEG");
  if (JpegScanCount(bytes) > MaxJpegScans) {
    throw PictureError("JPEG: more than " + std::to_string(MaxJpegScans) + " scans");
  }
  const Orientation orientation = JpegFileOrientation(bytes);
  const bool swap = SwapsSides(orientation);
  // The system's whole frame and what we keep of it: the size the caller asks for, or the part.
  const auto needs = [&](PictureSize stored) {
    const PictureSize upright = swap ? PictureSize{stored.Height, stored.Width} : stored;
    const JpegRequest request = planner ? planner(upright) : JpegRequest{};
    std::int64_t kept = std::int64_t(upright.Width) * upright.Height;
    if (request.ScaleTo.Width > 0 && request.ScaleTo.Height > 0) {
      kept = std::int64_t(request.ScaleTo.Width) * request.ScaleTo.Height;
    } else if (!request.Region.isEmpty()) {
      kept = std::int64_t(request.Region.width()) * request.Region.height();
    }
    return SystemReaderBytes(stored.Width, stored.Height) + kept * 3 * (orientation == Upright ? 1 : 2);
  };
  if (frame) CheckPictureMemory(needs(frame->Size), limits, "JPEG");
  DecodedPicture result;
  PictureSize stored;
  bool scaled = false;
  Rect region;  // in the stored picture
  std::optional<RowResampler> resampler;
  Bitmap pixels;  // stored rows: the region, or the whole picture resampled
  std::vector<std::uint8_t> line;
  Read(
      bytes, "JPEG",
      [&](const SystemPictureLayout& layout) {
        CheckPictureSize(layout.Width, layout.Height, limits, "JPEG");
        stored = {layout.Width, layout.Height};
        CheckPictureMemory(needs(stored), limits, "JPEG");
        result.FullSize = swap ? PictureSize{stored.Height, stored.Width} : stored;
        const Rect uprightWhole{0, 0, result.FullSize.Width, result.FullSize.Height};
        const JpegRequest request = planner ? planner(result.FullSize) : JpegRequest{};
        scaled = request.ScaleTo.Width > 0 && request.ScaleTo.Height > 0;
        const PictureSize scaleTo = swap ? PictureSize{request.ScaleTo.Height, request.ScaleTo.Width} : request.ScaleTo;
        Rect uprightRegion = uprightWhole;
        if (!scaled && !request.Region.isEmpty()) uprightRegion = request.Region.intersected(uprightWhole);
        if (uprightRegion.isEmpty()) uprightRegion = uprightWhole;
        result.Region = uprightRegion;
        region = StoredRectOf(uprightRegion, stored.Width, stored.Height, orientation);
        line.resize(std::size_t(layout.Width) * 3);
        if (scaled && (scaleTo.Width != layout.Width || scaleTo.Height != layout.Height)) {
          resampler.emplace(layout.Width, layout.Height, scaleTo.Width, scaleTo.Height);
        } else {
          pixels = Bitmap(region.width(), region.height());
        }
      },
      [&](std::int32_t y, const std::uint8_t* bgra) {
        if (resampler) {
          Flatten(bgra, stored.Width, 0, line.data());
          resampler->addRow(line.data());
        } else if (y >= region.Top && y < region.Bottom) {
          Flatten(bgra + std::size_t(region.Left) * 4, region.width(), 0, pixels.row(y - region.Top));
        }
      });
  if (resampler) pixels = resampler->take();
  result.Pixels = orientation == Upright ? std::move(pixels) : OrientBitmap(pixels, orientation);
  return result;
}

Bitmap DecodeGifPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  const std::optional<PictureSize> screen = GifScreenSize(bytes);
  CheckHeaderSize(screen, limits, "GIF");
  // Before the system's reader opens it: the logical screen, as the system may hold it, and ours.
  if (screen)
    CheckPictureMemory(
        SystemReaderBytes(screen->Width, screen->Height) + std::int64_t(screen->Width) * screen->Height * 3, limits,
        "GIF");
  return DecodeWhole(bytes, background, limits, "GIF", true);
}

Bitmap DecodePngPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  const std::optional<PictureSize> size = PngHeaderSize(bytes);
  CheckHeaderSize(size, limits, "PNG");
  const int perPixel = PngSystemBytesPerPixel(bytes);
  if (size) {
    CheckPictureMemory(
        SystemReaderBytes(size->Width, size->Height, perPixel) + std::int64_t(size->Width) * size->Height * 3, limits,
        "PNG");
  }
  return DecodeWhole(bytes, background, limits, "PNG", false, perPixel);
}

// WebP and HEIF read where the system has a codec for them installed; elsewhere they are refused
// like a file the system cannot read.
Bitmap DecodeWebpPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  return DecodeWhole(bytes, background, limits, "WebP", false);
}

void CheckHeifPicture(std::span<const std::uint8_t> bytes, const JpegPlanner&, const PictureLimits& limits) {
  // The canvas the file's own boxes describe, before the system's reader sees the file.
  if (const std::optional<HeifLayout> layout = HeifLayoutOf(bytes)) {
    CheckPictureSize(layout->Canvas.Width, layout->Canvas.Height, limits, "HEIF");
    CheckPictureMemory(SystemReaderBytes(layout->Canvas.Width, layout->Canvas.Height) +
                           std::int64_t(layout->Canvas.Width) * layout->Canvas.Height * 3,
                       limits, "HEIF");
  }
}

Bitmap DecodeHeifPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  CheckHeifPicture(bytes, {}, limits);
  return DecodeWhole(bytes, background, limits, "HEIF", false);
}

DecodedPicture DecodeHeifPictureFor(std::span<const std::uint8_t> bytes, Colour background, const JpegPlanner&,
                                    const PictureLimits& limits) {
  DecodedPicture result;
  result.Pixels = DecodeHeifPicture(bytes, background, limits);
  result.FullSize = {result.Pixels.width(), result.Pixels.height()};
  result.Region = result.Pixels.rect();
  return result;
}

}  // namespace tavrel
