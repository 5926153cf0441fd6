// WebP through libwebp: the size from the header (WebPGetFeatures) before any pixel memory, then
// the picture straight into the bitmap's rows, or, with transparency, into a buffer blended over
// the background as PNG pictures are. Exif data in the container turns the picture upright.
#include <webp/decode.h>
#include <webp/demux.h>

#include <vector>

#include "picture/PictureDecoders.h"
#include "picture/PictureOrientation.h"

namespace tavrel {
namespace {

[[noreturn]] void fail(const std::string& what) { throw PictureError("WebP: " + what); }

// The orientation the container's Exif chunk gives; Upright without one.
Orientation webpOrientation(std::span<const std::uint8_t> bytes) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (demux == nullptr) return Upright;
  Orientation orientation = Upright;
  if (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) {
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
      orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
      WebPDemuxReleaseChunkIterator(&chunk);
    }
  }
  WebPDemuxDelete(demux);
  return orientation;
}

}  // namespace

Bitmap DecodeWebpPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK)
    fail("not a WebP picture, or its header is damaged (status " + std::to_string(status) + ")");
  CheckPictureSize(features.width, features.height, limits, "WebP");
  if (features.has_animation) fail("animated pictures are not read");
  const Orientation orientation = webpOrientation(bytes);
  CheckPictureMemory(WebpDecodeBytes(features.width, features.height, features.format == 2, features.has_alpha != 0,
                                     orientation != Upright),
                     limits, "WebP");

  Bitmap picture(features.width, features.height);
  if (!features.has_alpha) {
    if (WebPDecodeBGRInto(bytes.data(), bytes.size(), picture.data(), picture.byteSize(),
                          static_cast<int>(picture.stride())) == nullptr) {
      fail("the picture data is damaged or cut short");
    }
  } else {
    const std::size_t rowBytes = std::size_t(features.width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * std::size_t(features.height));
    if (WebPDecodeBGRAInto(bytes.data(), bytes.size(), pixels.data(), pixels.size(), static_cast<int>(rowBytes)) ==
        nullptr) {
      fail("the picture data is damaged or cut short");
    }
    BlendOver(pixels.data(), picture, background);
  }
  return orientation == Upright ? std::move(picture) : OrientBitmap(picture, orientation);
}

}  // namespace tavrel
