// Reading the orientation from Exif data, and turning pictures and rectangles the eight ways.
#include <gtest/gtest.h>

#include <vector>

#include "support/ExifSegments.h"
#include "picture/PictureOrientation.h"

namespace tavrel {
namespace {

using test::ByteOrder;
using test::ExifBlock;

TEST(ExifOrientationRead, EveryValueInBothByteOrders) {
  for (ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
    for (std::uint16_t o = 1; o <= 8; ++o) {
      EXPECT_EQ(ExifOrientation(ExifBlock(o, order)), o) << "orientation " << o;
      // The TIFF data alone, as a WebP file's Exif chunk may hold it.
      const std::vector<std::uint8_t> block = ExifBlock(o, order);
      EXPECT_EQ(ExifOrientation(std::span(block).subspan(6)), o);
    }
  }
}

TEST(ExifOrientationRead, BrokenOrHostileDataIsUpright) {
  const std::vector<std::uint8_t> good = ExifBlock(6, ByteOrder::Motorola);
  ASSERT_EQ(ExifOrientation(good), 6);
  // Cut anywhere before the end of the orientation entry's value.
  for (std::size_t size = 0; size < good.size() - 6; ++size) {
    EXPECT_EQ(ExifOrientation(std::span(good).first(size)), Upright) << "cut at " << size;
  }
  struct Change {
    std::size_t at;
    std::uint8_t value;
    const char* what;
  };
  // Motorola order: the directory's entry count at 14, the maker entry at 16, the orientation
  // entry at 28 (type at 30, count at 32, value at 36).
  for (const Change& c :
       {Change{6, 'X', "no byte order"}, Change{9, 41, "not TIFF"}, Change{13, 0xF0, "directory outside the data"},
        Change{10, 0x80, "directory far outside"}, Change{13, 0x25, "directory whose count lies past the end"},
        Change{15, 0xFF, "entries beyond the data"}, Change{15, 1, "count ends before it"}, Change{15, 0, "no entries"},
        Change{30, 4, "orientation of the wrong type"}, Change{31, 8, "orientation as a signed short"},
        Change{35, 2, "two values"}, Change{35, 0, "no value"}, Change{32, 1, "a count beyond 16 bits"},
        Change{37, 9, "value 9"}, Change{37, 0, "value 0"}}) {
    std::vector<std::uint8_t> bad = good;
    bad[c.at] = c.value;
    EXPECT_EQ(ExifOrientation(bad), Upright) << c.what;
  }
}

// The segments of a JPEG file as the system's reader leaves them to us: the Exif block is found
// among the segments before the first scan, and a file that breaks off or holds none is upright.
TEST(JpegFileOrientationRead, FindsTheExifSegmentAmongTheOthers) {
  // Start of image, a JFIF segment, a quantisation-table stand-in, a scan and the end.
  const std::vector<std::uint8_t> plain = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J',  'F',  0xFF, 0xDB, 0x00,
                                           0x03, 0x00, 0xFF, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0x22, 0xFF, 0xD9};
  EXPECT_EQ(JpegFileOrientation(plain), Upright);
  for (ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
    for (std::uint16_t o = 1; o <= 8; ++o) {
      EXPECT_EQ(JpegFileOrientation(test::WithExifOrientation(plain, o, order)), o) << "orientation " << o;
    }
  }
  // After the JFIF segment rather than first; a fill byte before its marker.
  std::vector<std::uint8_t> later(plain.begin(), plain.begin() + 8);
  later.push_back(0xFF);
  const std::vector<std::uint8_t> exif = test::WithExifOrientation({0xFF, 0xD8}, 6);
  later.insert(later.end(), exif.begin() + 2, exif.end());
  later.insert(later.end(), plain.begin() + 8, plain.end());
  EXPECT_EQ(JpegFileOrientation(later), 6);

  const std::vector<std::uint8_t> turned = test::WithExifOrientation(plain, 8);
  for (std::size_t size = 0; size < 4 + ExifBlock(8, ByteOrder::Intel).size(); ++size) {
    EXPECT_EQ(JpegFileOrientation(std::span(turned).first(size)), Upright) << "cut at " << size;
  }
  // The first APP1 segment that holds Exif data wins; an APP1 segment of other data (XMP) before
  // it is passed over.
  std::vector<std::uint8_t> two = test::WithExifOrientation(test::WithExifOrientation(plain, 3), 6);
  EXPECT_EQ(JpegFileOrientation(two), 6);
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  std::vector<std::uint8_t> withXmp(turned.begin(), turned.begin() + 2);
  withXmp.insert(withXmp.end(), {0xFF, 0xE1, 0x00, std::uint8_t(xmp.size() + 2)});
  withXmp.insert(withXmp.end(), xmp.begin(), xmp.end());
  withXmp.insert(withXmp.end(), turned.begin() + 2, turned.end());
  EXPECT_EQ(JpegFileOrientation(withXmp), 8);
  // Offsets count inside the segment: a directory past its end is not looked for in the bytes
  // that follow it, even where they hold a good one.
  std::vector<std::uint8_t> block = ExifBlock(5, ByteOrder::Intel);
  const std::vector<std::uint8_t> directory(block.begin() + 14, block.end());
  block.resize(14);
  block[10] = 8 + 4;  // the directory: past the 8-byte header and the next segment's marker and length
  std::vector<std::uint8_t> outside = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, std::uint8_t(block.size() + 2)};
  outside.insert(outside.end(), block.begin(), block.end());
  outside.insert(outside.end(), {0xFF, 0xFE, 0x00, std::uint8_t(directory.size() + 2)});
  outside.insert(outside.end(), directory.begin(), directory.end());
  outside.insert(outside.end(), plain.begin() + 2, plain.end());
  EXPECT_EQ(JpegFileOrientation(outside), Upright);

  // Exif data after the first scan is not the picture's; nor is a file that is no JPEG.
  std::vector<std::uint8_t> afterScan(plain.begin(), plain.end() - 2);
  afterScan.insert(afterScan.end(), exif.begin() + 2, exif.end());
  EXPECT_EQ(JpegFileOrientation(afterScan), Upright);
  std::vector<std::uint8_t> notJpeg = turned;
  notJpeg[1] = 0xD9;
  EXPECT_EQ(JpegFileOrientation(notJpeg), Upright);
}

// A 3 x 2 picture with a distinct colour per pixel, turned the eight ways.
TEST(OrientBitmapTurns, EachPixelGoesWhereTheOrientationSays) {
  Bitmap stored(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) stored.setPixel(x, y, MakeColour(std::uint8_t(x * 60), std::uint8_t(y * 60), 7));
  // Upright rows, as stored pixel numbers y * 3 + x.
  const std::vector<std::vector<int>> expected[9] = {
      {},
      {{0, 1, 2}, {3, 4, 5}},
      {{2, 1, 0}, {5, 4, 3}},
      {{5, 4, 3}, {2, 1, 0}},
      {{3, 4, 5}, {0, 1, 2}},
      {{0, 3}, {1, 4}, {2, 5}},
      {{3, 0}, {4, 1}, {5, 2}},
      {{5, 2}, {4, 1}, {3, 0}},
      {{2, 5}, {1, 4}, {0, 3}},
  };
  for (Orientation o = 1; o <= 8; ++o) {
    const Bitmap upright = OrientBitmap(stored, o);
    const auto& rows = expected[o];
    ASSERT_EQ(upright.height(), int(rows.size())) << "orientation " << int(o);
    ASSERT_EQ(upright.width(), int(rows[0].size()));
    for (int y = 0; y < upright.height(); ++y)
      for (int x = 0; x < upright.width(); ++x) {
        const int n = rows[y][x];
        EXPECT_EQ(upright.pixel(x, y), stored.pixel(n % 3, n / 3))
            << "orientation " << int(o) << " at " << x << "," << y;
      }
    // A rectangle maps onto the part of the stored picture that shows there, and back.
    const Rect part{0, 0, 1, upright.height()};  // the upright picture's left column
    const Rect inStore = StoredRectOf(part, 3, 2, o);
    // Cut out of the stored picture and turned, that part is the upright column itself.
    Bitmap cut(inStore.width(), inStore.height());
    for (int y = 0; y < cut.height(); ++y)
      for (int x = 0; x < cut.width(); ++x) cut.setPixel(x, y, stored.pixel(inStore.Left + x, inStore.Top + y));
    const Bitmap turned = OrientBitmap(cut, o);
    ASSERT_EQ(turned.width(), 1);
    ASSERT_EQ(turned.height(), upright.height());
    for (int y = 0; y < upright.height(); ++y) EXPECT_EQ(turned.pixel(0, y), upright.pixel(0, y)) << int(o);
    EXPECT_EQ(inStore.width() * inStore.height(), upright.height());
    for (int y = 0; y < upright.height(); ++y) {
      bool found = false;
      for (int sy = inStore.Top; sy < inStore.Bottom; ++sy)
        for (int sx = inStore.Left; sx < inStore.Right; ++sx) found |= stored.pixel(sx, sy) == upright.pixel(0, y);
      EXPECT_TRUE(found) << "orientation " << int(o) << ", row " << y;
    }
  }
}

}  // namespace
}  // namespace tavrel
