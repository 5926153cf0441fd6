// Sizes read from the files' own headers, before any decoder sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PictureTestSupport.h"
#include "picture/HeaderSizes.h"

namespace tavrel {
namespace {

using test::FileBytes;
using test::PictureFixture;

constexpr Colour Stage = MakeColour(1, 2, 3);

// Each size agrees with what the decoder makes of the whole file, and a file cut anywhere before
// the size, or of another format, gives none.
TEST(HeaderSizes, AgreeWithTheDecodersAndNeedTheWholeHeader) {
  const std::vector<std::uint8_t> jpeg = FileBytes(PictureFixture("jpeg-quadrants.jpg"));
  const std::vector<std::uint8_t> png = FileBytes(PictureFixture("png-rgb.png"));
  const std::vector<std::uint8_t> gif = FileBytes(PictureFixture("gif-interlaced.gif"));
  const PictureSize jpegSize = DecodeJpegPicture(jpeg).FullSize;
  const Bitmap pngPicture = DecodePngPicture(png, Stage), gifPicture = DecodeGifPicture(gif, Stage);
  EXPECT_EQ(JpegFrameSize(jpeg), jpegSize);
  EXPECT_EQ(PngHeaderSize(png), (PictureSize{pngPicture.width(), pngPicture.height()}));
  EXPECT_EQ(GifScreenSize(gif), (PictureSize{gifPicture.width(), gifPicture.height()}));

  for (std::size_t size = 0; size < 24; ++size) EXPECT_FALSE(PngHeaderSize(std::span(png).first(size))) << size;
  for (std::size_t size = 0; size < 10; ++size) EXPECT_FALSE(GifScreenSize(std::span(gif).first(size))) << size;
  std::size_t frameEnds = 0;
  VisitJpegSegments(jpeg, [&](const JpegSegment& segment) {
    frameEnds = std::size_t(segment.Body.data() - jpeg.data()) + segment.Body.size();
    return segment.Marker == 0xC0 || segment.Marker == 0xC2;
  });
  ASSERT_GT(frameEnds, 0u);
  for (std::size_t size = 0; size < frameEnds; ++size) EXPECT_FALSE(JpegFrameSize(std::span(jpeg).first(size))) << size;
  EXPECT_FALSE(JpegFrameSize(png));
  EXPECT_FALSE(PngHeaderSize(gif));
  EXPECT_FALSE(GifScreenSize(jpeg));
}

// The hostile fixture claims a picture far beyond the limits in 302 bytes: its size is known
// without decoding anything.
TEST(HeaderSizes, AHugeClaimIsReadAsItStands) {
  const std::optional<PictureSize> huge = JpegFrameSize(FileBytes(PictureFixture("jpeg-huge-header.jpg")));
  ASSERT_TRUE(huge);
  EXPECT_GT(std::int64_t(huge->Width) * huge->Height, DefaultPictureLimits.MaxPixels);
}

// The file's structure tells the scans and, for a progressive picture, the coefficients a decoder
// keeps: enough to refuse the hostile fixtures the way libjpeg's path does, before decoding.
TEST(HeaderSizes, JpegStructureGivesScansAndCoefficients) {
  struct Case {
    const char* file;
    bool progressive;
    int fewestScans, mostScans;
  };
  for (const Case& c : {Case{"jpeg-quadrants.jpg", false, 1, 1}, Case{"jpeg-progressive.jpg", true, 2, 20},
                        Case{"jpeg-many-scans.jpg", true, MaxJpegScans + 1, 100000}}) {
    const std::vector<std::uint8_t> file = FileBytes(PictureFixture(c.file));
    const std::optional<JpegFrameHeader> frame = ReadJpegFrameHeader(file);
    ASSERT_TRUE(frame) << c.file;
    EXPECT_EQ(frame->Progressive, c.progressive) << c.file;
    EXPECT_EQ(JpegCoefficientBytes(*frame) > 0, c.progressive) << c.file;
    EXPECT_GE(JpegScanCount(file), c.fewestScans) << c.file;
    EXPECT_LE(JpegScanCount(file), c.mostScans) << c.file;
  }
  const std::optional<JpegFrameHeader> huge =
      ReadJpegFrameHeader(FileBytes(PictureFixture("jpeg-progressive-huge-header.jpg")));
  ASSERT_TRUE(huge);
  EXPECT_GT(JpegCoefficientBytes(*huge), MaxPictureBytes);
  // A 16 x 16 picture in three full-size components: 3 x 3 blocks each, with the extra row and column.
  const JpegFrameHeader small{{16, 16}, true, {{1, 1}, {1, 1}, {1, 1}}};
  EXPECT_EQ(JpegCoefficientBytes(small), 3 * 3 * 3 * 64 * 2);
}

}  // namespace
}  // namespace tavrel
