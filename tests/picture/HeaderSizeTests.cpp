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

}  // namespace
}  // namespace tavrel
