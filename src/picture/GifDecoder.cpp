// GIF through giflib's record-level reader: only the records up to the first image are read, so a
// long animation costs no more than its first frame. giflib reports errors by return value.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

int readFromMemory(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (count <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(std::size_t(count), reader->size - reader->offset);
  if (n == 0) return 0;  // an empty file has no data pointer at all
  std::memcpy(into, reader->data + reader->offset, n);
  reader->offset += n;
  return static_cast<int>(n);
}

std::string gifErrorText(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "unknown error " + std::to_string(code));
}

class GifReader {
 public:
  explicit GifReader(std::span<const std::uint8_t> bytes) : source_{bytes.data(), bytes.size(), 0} {
    int error = 0;
    gif_ = DGifOpen(&source_, readFromMemory, &error);
    if (!gif_) throw PictureError(gifErrorText(error));
  }
  ~GifReader() {
    int ignored = 0;
    DGifCloseFile(gif_, &ignored);
  }
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  GifFileType* get() const { return gif_; }
  [[noreturn]] void fail() const { throw PictureError(gifErrorText(gif_->Error)); }

 private:
  MemoryReader source_;
  GifFileType* gif_ = nullptr;
};

// Reads extension blocks up to the first image; returns that image's transparent index (or -1).
int transparentIndexBefore(GifReader& reader, int current, int code, GifByteType* block) {
  GifFileType* gif = reader.get();
  int transparent = current;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) reader.fail();
  }
  return transparent;
}

// Rows of an interlaced image arrive in four passes: every 8th from 0, every 8th from 4, every
// 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(std::size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
  }
  return order;
}

}  // namespace

Bitmap DecodeGifPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  GifReader reader(bytes);
  GifFileType* gif = reader.get();
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) reader.fail();
    if (type == TERMINATE_RECORD_TYPE) throw PictureError("GIF: the file holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) reader.fail();
      transparent = transparentIndexBefore(reader, transparent, code, block);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    // The first image: read its descriptor, check every size, then its rows.
    if (DGifGetImageDesc(gif) != GIF_OK) reader.fail();
    const GifImageDesc& image = gif->Image;
    CheckPictureSize(image.Width, image.Height, limits, "GIF image");
    const std::int64_t screenWidth = std::max<std::int64_t>(gif->SWidth, std::int64_t(image.Left) + image.Width);
    const std::int64_t screenHeight = std::max<std::int64_t>(gif->SHeight, std::int64_t(image.Top) + image.Height);
    CheckPictureSize(screenWidth, screenHeight, limits, "GIF screen");
    CheckPictureMemory(screenWidth * screenHeight * 3 + image.Width, limits, "GIF");
    const ColorMapObject* colours = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors || colours->ColorCount <= 0) throw PictureError("GIF: no colour table");

    Colour palette[256];
    for (int i = 0; i < 256; ++i) {
      if (i == transparent) {
        palette[i] = background;
      } else if (i < colours->ColorCount) {
        const GifColorType& c = colours->Colors[i];
        palette[i] = MakeColour(c.Red, c.Green, c.Blue);
      } else {
        palette[i] = 0;  // an index past the table: black, as most viewers show it
      }
    }

    Bitmap picture(static_cast<std::int32_t>(screenWidth), static_cast<std::int32_t>(screenHeight), background);
    std::vector<GifPixelType> line(std::size_t(image.Width));
    for (int y : rowOrder(image.Height, image.Interlace)) {
      if (DGifGetLine(gif, line.data(), image.Width) != GIF_OK) reader.fail();
      std::uint8_t* out = picture.row(image.Top + y) + 3 * std::size_t(image.Left);
      for (int x = 0; x < image.Width; ++x, out += 3) {
        const Colour c = palette[line[std::size_t(x)]];
        out[0] = BlueOf(c);
        out[1] = GreenOf(c);
        out[2] = RedOf(c);
      }
    }
    return picture;
  }
}

}  // namespace tavrel
