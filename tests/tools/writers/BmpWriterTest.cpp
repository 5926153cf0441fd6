// The tools' BMP writer: what it writes, the saver's own BMP reader reads back exactly.
#include <gtest/gtest.h>

#include "picture/PictureDecoders.h"
#include "writers/BmpWriter.h"

namespace tavrel {
namespace {

TEST(BmpWriter, WritesWhatTheSaversReaderReadsBack) {
  for (const std::int32_t width : {1, 3, 4}) {
    Bitmap b(width, 2);
    b.setPixel(0, 0, 0x00010203);
    b.setPixel(width - 1, 1, 0x00A0B0C0);
    EXPECT_TRUE(DecodeBmpPicture(EncodeBmp24(b)) == b) << width;
  }
}

}  // namespace
}  // namespace tavrel
