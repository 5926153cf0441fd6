// HEIF pictures as phones write them (grids of tiles, turned by boxes) and files whose boxes claim
// one size while libheif would build another (fixtures/pictures/make_heif_fixtures.py). Linux
// only: on Windows the system's reader decodes HEIF, where a codec for it is installed.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <memory>
#include <string>
#include <vector>

#include "picture/HeifBoxes.h"
#include "picture/PictureDecoders.h"
#include "support/PictureTestSupport.h"

namespace tavrel {
namespace {

using test::FileBytes;
using test::PictureFixture;

struct LayoutCase {
  const char* file;
  HeifLayout::Kind kind;
  PictureSize declared, canvas, largestCoded;
  int tiles;
  Orientation turn;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.file; }

class HeifLayouts : public testing::TestWithParam<LayoutCase> {};

// What the boxes say libheif will allocate: the grid's own size and the coded pictures' sizes,
// whatever `ispe` declares.
TEST_P(HeifLayouts, CountTheCanvasAndTheCodedSizeNotTheDeclaredSize) {
  const LayoutCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture(c.file));
  std::string why;
  const std::optional<HeifLayout> layout = HeifLayoutOf(bytes, &why);
  ASSERT_TRUE(layout) << why;
  EXPECT_EQ(layout->Type, c.kind);
  EXPECT_EQ(layout->Declared, c.declared);
  EXPECT_EQ(layout->Canvas, c.canvas);
  EXPECT_EQ(layout->LargestCoded, c.largestCoded);
  EXPECT_EQ(layout->Tiles, c.tiles);
  EXPECT_EQ(layout->Turn, c.turn);
  EXPECT_FALSE(layout->HasAlpha);  // a gain map is no transparency
  EXPECT_EQ(layout->TileParts.size(), c.kind == HeifLayout::Kind::Grid ? std::size_t(c.tiles) : 0u);
}

using K = HeifLayout::Kind;
INSTANTIATE_TEST_SUITE_P(
    Files, HeifLayouts,
    testing::Values(LayoutCase{"heic-phone-12mp.heic", K::Grid, {4032, 3024}, {4032, 3024}, {512, 512}, 48, 1},
                    LayoutCase{"heic-phone-48mp.heic", K::Grid, {8064, 6048}, {8064, 6048}, {512, 512}, 192, 1},
                    LayoutCase{"heic-phone-gain-map.heic", K::Grid, {4032, 3024}, {4032, 3024}, {512, 512}, 48, 1},
                    LayoutCase{"heic-grid-canvas-lie.heic", K::Grid, {64, 64}, {12000, 10000}, {64, 64}, 1, 1},
                    LayoutCase{"heic-coded-size-lie.heic", K::Coded, {64, 64}, {8192, 4320}, {8192, 4320}, 1, 1},
                    // irot counts quarter turns anticlockwise; imir 0 mirrors top to bottom.
                    LayoutCase{"heic-turned-r1-m-.heic", K::Grid, {128, 64}, {128, 64}, {64, 64}, 2, 8},
                    LayoutCase{"heic-turned-r3-m-.heic", K::Grid, {128, 64}, {128, 64}, {64, 64}, 2, 6},
                    LayoutCase{"heic-turned-r--m0.heic", K::Grid, {128, 64}, {128, 64}, {64, 64}, 2, 4}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(HeifLayout, IsNothingForFilesItCannotReadPlainly) {
  for (const char* file :
       {"zeros.heic", "heic-truncated.heic", "png-rgb.png", "heic-extents-repeated.heic", "heic-extents-many.heic"}) {
    std::string why;
    EXPECT_FALSE(HeifLayoutOf(FileBytes(PictureFixture(file)), &why)) << file;
    EXPECT_FALSE(why.empty()) << file;
  }
}

// libheif's own decode with its own turn and mirror, as 24-bit blue, green, red.
Bitmap LibheifReference(const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
  EXPECT_EQ(heif_context_read_from_memory(context.get(), bytes.data(), bytes.size(), nullptr).code, heif_error_Ok);
  heif_image_handle* handle = nullptr;
  EXPECT_EQ(heif_context_get_primary_image_handle(context.get(), &handle).code, heif_error_Ok);
  heif_image* image = nullptr;
  EXPECT_EQ(heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code,
            heif_error_Ok);
  const int w = heif_image_get_width(image, heif_channel_interleaved);
  const int h = heif_image_get_height(image, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = rows + std::size_t(y) * stride + 3 * x;
      out.setPixel(x, y, MakeColour(p[0], p[1], p[2]));
    }
  heif_image_release(image);
  heif_image_handle_release(handle);
  return out;
}

class HeifTurns : public testing::TestWithParam<const char*> {};

// The tiles are decoded one by one and the turn applied to our result, not to libheif's canvas:
// the picture is the one libheif itself makes.
TEST_P(HeifTurns, GiveThePictureLibheifGives) {
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture(GetParam()));
  const Bitmap expected = LibheifReference(bytes);
  const Bitmap decoded = DecodeHeifPicture(bytes, 0);
  ASSERT_EQ(decoded.width(), expected.width());
  ASSERT_EQ(decoded.height(), expected.height());
  int worst = 0;
  for (int y = 0; y < decoded.height(); ++y)
    for (int x = 0; x < decoded.width(); ++x)
      worst = std::max(worst, test::ColourDistance(decoded.pixel(x, y), expected.pixel(x, y)));
  EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, HeifTurns,
                         testing::Values("heic-turned-r1-m-.heic", "heic-turned-r2-m-.heic", "heic-turned-r3-m-.heic",
                                         "heic-turned-r--m0.heic", "heic-turned-r--m1.heic", "heic-turned-r1-m0.heic",
                                         "heic-turned-r3-m1.heic", "heic-quadrants.heic"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A photo wanted smaller is converted straight into that size as its tiles come.
TEST(HeifGrid, IsFittedAsItIsDecoded) {
  const std::vector<std::uint8_t> bytes = FileBytes(PictureFixture("heic-phone-12mp.heic"));
  const DecodedPicture decoded = DecodeHeifPictureFor(bytes, 0, [](PictureSize full) {
    return JpegRequest{{full.Width / 4, full.Height / 4}, {}};
  });
  EXPECT_EQ(decoded.FullSize, (PictureSize{4032, 3024}));
  EXPECT_EQ(decoded.Pixels.width(), 1008);
  EXPECT_EQ(decoded.Pixels.height(), 756);
  // The gradient runs from #305080 at the top of each tile to #C0A040 at its bottom.
  EXPECT_LE(test::ColourDistance(decoded.Pixels.pixel(500, 1), MakeColour(0x30, 0x50, 0x80)), 24);
  EXPECT_LE(test::ColourDistance(decoded.Pixels.pixel(500, 126), MakeColour(0xC0, 0xA0, 0x40)), 24);
}

}  // namespace
}  // namespace tavrel
#endif
