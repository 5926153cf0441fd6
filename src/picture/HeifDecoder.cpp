// HEIC and HEIF through libheif. The file's own boxes are read first (HeifBoxes.h): the canvas
// libheif will build and the pictures its HEVC decoder will hold are counted against the budget
// before libheif sees the file. libheif then decodes the picture in its own colour format (for a
// phone photo 1.5 bytes a pixel), and we convert it row by row straight into the picture we hand
// on, resampled to the size the caller asks for as the rows come, so neither an RGB copy of the
// canvas nor a full-size bitmap is ever made. The file's turn and mirror boxes are applied to that
// result, not by libheif to the whole canvas; only a file that also crops (`clap`) leaves all
// three to libheif. libheif's own limits stay at its defaults.
#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "picture/HeifBoxes.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureOrientation.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

// Tiles of a grid decoded at once: each holds a decoder of a tile's size, small beside the canvas.
constexpr int kDecodingThreads = 2;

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
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

// One plane of the decoded picture: samples of 8 bits, or of up to 16 in two bytes.
struct Plane {
  const std::uint8_t* Data = nullptr;
  int Stride = 0;
  int Bits = 8;
  int ShiftX = 0, ShiftY = 0;  // chroma subsampling
  bool present() const { return Data != nullptr; }
  unsigned at(int x, int y) const {
    const std::uint8_t* row = Data + std::size_t(y >> ShiftY) * Stride;
    if (Bits <= 8) return row[x >> ShiftX];
    const auto* wide = reinterpret_cast<const std::uint16_t*>(row);
    return wide[x >> ShiftX];
  }
};

Plane planeOf(const heif_image* image, heif_channel channel, int shiftX, int shiftY) {
  Plane plane;
  if (!heif_image_has_channel(image, channel)) return plane;
  plane.Data = heif_image_get_plane_readonly(image, channel, &plane.Stride);
  plane.Bits = std::max(heif_image_get_bits_per_pixel_range(image, channel), 1);
  plane.ShiftX = shiftX, plane.ShiftY = shiftY;
  return plane;
}

// Turns the decoded planes into rows of blue, green, red, over the background where the picture
// is transparent, by the matrix the file names (BT.601 when it names none, as libheif does).
class RowConverter {
 public:
  RowConverter(const heif_image_handle* handle, const heif_image* image, int width, Colour background)
      : width_(width), background_(background) {
    const heif_colorspace space = heif_image_get_colorspace(image);
    const heif_chroma chroma = heif_image_get_chroma_format(image);
    const int sx = chroma == heif_chroma_420 || chroma == heif_chroma_422 ? 1 : 0;
    const int sy = chroma == heif_chroma_420 ? 1 : 0;
    if (space == heif_colorspace_YCbCr) {
      y_ = planeOf(image, heif_channel_Y, 0, 0);
      cb_ = planeOf(image, heif_channel_Cb, sx, sy);
      cr_ = planeOf(image, heif_channel_Cr, sx, sy);
      if (!y_.present() || !cb_.present() || !cr_.present()) fail("the decoder gave no picture");
    } else if (space == heif_colorspace_monochrome) {
      y_ = planeOf(image, heif_channel_Y, 0, 0);
      if (!y_.present()) fail("the decoder gave no picture");
    } else if (space == heif_colorspace_RGB && chroma == heif_chroma_444) {
      rgb_ = true;
      y_ = planeOf(image, heif_channel_G, 0, 0);
      cb_ = planeOf(image, heif_channel_B, 0, 0);
      cr_ = planeOf(image, heif_channel_R, 0, 0);
      if (!y_.present() || !cb_.present() || !cr_.present()) fail("the decoder gave no picture");
    } else {
      fail("the decoder gave a colour format this reader does not convert");
    }
    alpha_ = planeOf(image, heif_channel_Alpha, 0, 0);
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx != nullptr) {
      switch (nclx->matrix_coefficients) {
        case heif_matrix_coefficients_RGB_GBR:
          rgb_ = rgb_ || space == heif_colorspace_YCbCr;
          break;
        case heif_matrix_coefficients_ITU_R_BT_709_5:
          kr_ = 0.2126, kb_ = 0.0722;
          break;
        case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
          kr_ = 0.2627, kb_ = 0.0593;
          break;
        default:
          break;
      }
      fullRange_ = nclx->full_range_flag != 0;
      heif_nclx_color_profile_free(nclx);
    }
  }

  void row(int y, std::uint8_t* out) const {
    const double top = double((1u << y_.Bits) - 1);
    const double unit = double(1u << (y_.Bits - 8));
    const double under[3] = {double(BlueOf(background_)), double(GreenOf(background_)), double(RedOf(background_))};
    const double alphaTop = alpha_.present() ? double((1u << alpha_.Bits) - 1) : 1;
    for (int x = 0; x < width_; ++x, out += 3) {
      double r, g, b;
      const double luma = y_.at(x, y);
      if (!cb_.present()) {
        r = g = b = fullRange_ ? luma / top : (luma - 16 * unit) / (219 * unit);
      } else if (rgb_) {
        g = luma / top, b = cb_.at(x, y) / top, r = cr_.at(x, y) / top;
      } else {
        const double half = double(1u << (y_.Bits - 1));
        double l, pb, pr;
        if (fullRange_) {
          l = luma / top, pb = (cb_.at(x, y) - half) / top, pr = (cr_.at(x, y) - half) / top;
        } else {
          l = (luma - 16 * unit) / (219 * unit);
          pb = (cb_.at(x, y) - half) / (224 * unit), pr = (cr_.at(x, y) - half) / (224 * unit);
        }
        r = l + 2 * (1 - kr_) * pr;
        b = l + 2 * (1 - kb_) * pb;
        g = (l - kr_ * r - kb_ * b) / (1 - kr_ - kb_);
      }
      const double value[3] = {b, g, r};
      const double a = alpha_.present() ? alpha_.at(x, y) / alphaTop : 1;
      for (int c = 0; c < 3; ++c) {
        const double v = std::clamp(value[c], 0.0, 1.0) * 255;
        out[c] = static_cast<std::uint8_t>(v * a + under[c] * (1 - a) + 0.5);
      }
    }
  }

 private:
  int width_;
  Colour background_;
  Plane y_, cb_, cr_, alpha_;
  bool rgb_ = false;
  bool fullRange_ = true;
  double kr_ = 0.299, kb_ = 0.114;
};

// What the caller asked for, in the stored picture's terms.
struct StoredPlan {
  Rect Region;          // the rows and columns read
  PictureSize ScaleTo;  // {0, 0}: the region at full size
  Rect UprightRegion;   // the same part of the upright picture
  std::int64_t resultBytes() const {
    const std::int64_t w = ScaleTo.Width > 0 ? ScaleTo.Width : Region.width();
    const std::int64_t h = ScaleTo.Width > 0 ? ScaleTo.Height : Region.height();
    return w * h * 3;
  }
};

StoredPlan planFor(PictureSize stored, Orientation turn, const JpegPlanner& planner) {
  const bool swap = SwapsSides(turn);
  const PictureSize upright = swap ? PictureSize{stored.Height, stored.Width} : stored;
  const Rect whole{0, 0, upright.Width, upright.Height};
  const JpegRequest request = planner ? planner(upright) : JpegRequest{};
  StoredPlan plan;
  plan.UprightRegion = whole;
  if (request.ScaleTo.Width > 0 && request.ScaleTo.Height > 0) {
    plan.ScaleTo = swap ? PictureSize{request.ScaleTo.Height, request.ScaleTo.Width} : request.ScaleTo;
  } else if (!request.Region.isEmpty() && !request.Region.intersected(whole).isEmpty()) {
    plan.UprightRegion = request.Region.intersected(whole);
  }
  plan.Region = StoredRectOf(plan.UprightRegion, stored.Width, stored.Height, turn);
  if (plan.ScaleTo == PictureSize{stored.Width, stored.Height}) plan.ScaleTo = {};
  return plan;
}

// One tile of a grid, decoded on its own into 8-bit red, green, blue rows.
struct DecodedTile {
  std::unique_ptr<heif_context, ContextFree> Context;
  std::unique_ptr<heif_image, ImageRelease> Image;
  const std::uint8_t* Rows = nullptr;
  int Stride = 0, Width = 0, Height = 0;
};

DecodedTile decodeTile(const HeifLayout::TilePart& part) {
  const std::vector<std::uint8_t> file = HeifTileFile(part);
  DecodedTile tile;
  tile.Context.reset(heif_context_alloc());
  if (!tile.Context) throw std::bad_alloc();
  check(heif_context_read_from_memory(tile.Context.get(), file.data(), file.size(), nullptr));
  heif_image_handle* rawHandle = nullptr;
  check(heif_context_get_primary_image_handle(tile.Context.get(), &rawHandle));
  std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
  heif_image* rawImage = nullptr;
  check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr));
  tile.Image.reset(rawImage);
  tile.Width = heif_image_get_width(rawImage, heif_channel_interleaved);
  tile.Height = heif_image_get_height(rawImage, heif_channel_interleaved);
  tile.Rows = heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &tile.Stride);
  if (tile.Rows == nullptr || tile.Width <= 0 || tile.Height <= 0 || tile.Stride < tile.Width * 3) {
    fail("a tile of the grid gave no picture");
  }
  return tile;
}

// A grid, one band of tiles at a time: each tile is decoded on its own and copied into the band's
// rows, which then go to the resampler (or, for the part asked for, into the result) before the
// next band is decoded. Placed as libheif places them: every tile as wide and high as the first.
Bitmap decodeGridByBands(const HeifLayout& layout, const StoredPlan& plan, Colour background) {
  const int width = layout.Canvas.Width, height = layout.Canvas.Height;
  std::optional<RowResampler> resampler;
  Bitmap pixels;
  if (plan.ScaleTo.Width > 0) {
    resampler.emplace(width, height, plan.ScaleTo.Width, plan.ScaleTo.Height);
  } else {
    pixels = Bitmap(plan.Region.width(), plan.Region.height());
  }
  int tileWidth = 0, tileHeight = 0;
  int top = 0;
  for (int row = 0; row < layout.Rows && top < height; ++row) {
    Bitmap band;
    for (int column = 0; column < layout.Columns; ++column) {
      const bool needed = resampler || (top < plan.Region.Bottom && top + std::max(tileHeight, 1) > plan.Region.Top);
      if (!needed && tileHeight > 0) break;
      DecodedTile tile = decodeTile(layout.TileParts[std::size_t(row * layout.Columns + column)]);
      if (tileWidth == 0) tileWidth = tile.Width, tileHeight = tile.Height;
      if (band.isEmpty()) band = Bitmap(width, std::min(tileHeight, height - top), background);
      const int left = column * tileWidth;
      const int w = std::min({tile.Width, tileWidth, width - left}), h = std::min(tile.Height, band.height());
      for (int y = 0; y < h && w > 0; ++y) {
        const std::uint8_t* from = tile.Rows + std::size_t(y) * tile.Stride;
        std::uint8_t* to = band.row(y) + std::size_t(left) * 3;
        for (int x = 0; x < w; ++x, from += 3, to += 3) to[0] = from[2], to[1] = from[1], to[2] = from[0];
      }
    }
    if (band.isEmpty()) band = Bitmap(width, std::min(std::max(tileHeight, 1), height - top), background);
    for (int y = 0; y < band.height(); ++y) {
      const int at = top + y;
      if (resampler) {
        resampler->addRow(band.row(y));
      } else if (at >= plan.Region.Top && at < plan.Region.Bottom) {
        std::copy_n(band.row(y) + std::size_t(plan.Region.Left) * 3, std::size_t(plan.Region.width()) * 3,
                    pixels.row(at - plan.Region.Top));
      }
    }
    top += band.height();
  }
  if (top < height) fail("the grid's tiles do not reach its bottom");
  return resampler ? resampler->take() : std::move(pixels);
}

// What the boxes say libheif will allocate, refused before it sees the file.
struct CheckedHeif {
  HeifLayout Layout;
  Orientation Turn = Upright;  // applied by us; a file that also crops leaves its turn to libheif
  bool ByBands = false;        // a grid of plain tiles, decoded tile by tile
};

CheckedHeif checkHeif(std::span<const std::uint8_t> bytes, const JpegPlanner& planner, const PictureLimits& limits) {
  if (bytes.size() < 12 || heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(
                                                                 bytes.size(), 64))) == heif_filetype_no) {
    fail("not a HEIF picture");
  }
  // What the boxes say libheif will allocate, refused before it sees the file.
  std::string why;
  const std::optional<HeifLayout> layout = HeifLayoutOf(bytes, &why);
  if (!layout) fail(why);
  if (layout->Declared.Width > 0 || layout->Declared.Height > 0) {
    CheckPictureSize(layout->Declared.Width, layout->Declared.Height, limits, "HEIF");
  }
  CheckPictureSize(layout->Canvas.Width, layout->Canvas.Height, limits, "HEIF");
  CheckPictureSize(layout->LargestCoded.Width, layout->LargestCoded.Height, limits, "HEIF");
  const bool turnHere = !layout->Cropped;
  const Orientation turn = turnHere ? layout->Turn : Upright;
  // A grid of plain tiles is decoded tile by tile; with transparency or a crop libheif builds it.
  const bool byBands = layout->Type == HeifLayout::Kind::Grid && !layout->HasAlpha && !layout->Cropped;
  CheckPictureMemory(
      HeifDecodeBytes(*layout, kDecodingThreads, byBands) + planFor(layout->Canvas, turn, planner).resultBytes(),
      limits, "HEIF");
  return {*layout, turn, byBands};
}

}  // namespace

void CheckHeifPicture(std::span<const std::uint8_t> bytes, const JpegPlanner& planner, const PictureLimits& limits) {
  checkHeif(bytes, planner, limits);
}

DecodedPicture DecodeHeifPictureFor(std::span<const std::uint8_t> bytes, Colour background, const JpegPlanner& planner,
                                    const PictureLimits& limits) {
  const CheckedHeif checked = checkHeif(bytes, planner, limits);
  const HeifLayout* layout = &checked.Layout;
  const Orientation turn = checked.Turn;
  const bool turnHere = !layout->Cropped;
  if (checked.ByBands) {
    const StoredPlan plan = planFor(layout->Canvas, turn, planner);
    Bitmap pixels = decodeGridByBands(*layout, plan, background);
    DecodedPicture result;
    const PictureSize canvas = layout->Canvas;
    result.FullSize = SwapsSides(turn) ? PictureSize{canvas.Height, canvas.Width} : canvas;
    result.Region = plan.UprightRegion;
    result.Pixels = turn == Upright ? std::move(pixels) : OrientBitmap(pixels, turn);
    return result;
  }

  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_context_set_max_decoding_threads(context.get(), kDecodingThreads);
  // Tighter than libheif's own side limit only when ours is; never looser.
  if (limits.MaxSide < 16384) heif_context_set_maximum_image_size_limit(context.get(), int(limits.MaxSide));
  check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr));

  heif_image_handle* rawHandle = nullptr;
  check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
  std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);

  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw std::bad_alloc();
  options->ignore_transformations = turnHere ? 1 : 0;
  heif_image* rawImage = nullptr;
  check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_undefined, heif_chroma_undefined, options.get()));
  std::unique_ptr<heif_image, ImageRelease> image(rawImage);

  // The picture as decoded: checked again, and the plan made for its real size.
  const heif_channel first =
      heif_image_get_colorspace(image.get()) == heif_colorspace_RGB ? heif_channel_G : heif_channel_Y;
  const int width = heif_image_get_width(image.get(), first);
  const int height = heif_image_get_height(image.get(), first);
  CheckPictureSize(width, height, limits, "HEIF");
  const StoredPlan plan = planFor({width, height}, turn, planner);
  CheckPictureMemory(HeifDecodeBytes(*layout, kDecodingThreads, false) + plan.resultBytes(), limits, "HEIF");

  const RowConverter converter(handle.get(), image.get(), width, background);
  std::vector<std::uint8_t> line(std::size_t(width) * 3);
  Bitmap pixels;
  if (plan.ScaleTo.Width > 0) {
    RowResampler resampler(width, height, plan.ScaleTo.Width, plan.ScaleTo.Height);
    for (int y = 0; y < height; ++y) {
      converter.row(y, line.data());
      resampler.addRow(line.data());
    }
    pixels = resampler.take();
  } else {
    pixels = Bitmap(plan.Region.width(), plan.Region.height());
    for (int y = plan.Region.Top; y < plan.Region.Bottom; ++y) {
      converter.row(y, line.data());
      std::copy_n(line.data() + std::size_t(plan.Region.Left) * 3, std::size_t(plan.Region.width()) * 3,
                  pixels.row(y - plan.Region.Top));
    }
  }
  image.reset();  // the canvas goes before the turn's copy is made

  DecodedPicture result;
  result.FullSize = SwapsSides(turn) ? PictureSize{height, width} : PictureSize{width, height};
  result.Region = plan.UprightRegion;
  result.Pixels = turn == Upright ? std::move(pixels) : OrientBitmap(pixels, turn);
  return result;
}

Bitmap DecodeHeifPicture(std::span<const std::uint8_t> bytes, Colour background, const PictureLimits& limits) {
  return DecodeHeifPictureFor(bytes, background, {}, limits).Pixels;
}

}  // namespace tavrel
