// The PNG and animated GIF writers: what they write reads back, and a failure leaves nothing.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "support/ToolRunner.h"
#include "platform/graphics/Drawing.h"
#include "writers/GifWriter.h"
#include "writers/PngWriter.h"

namespace tavrel::render_test {
namespace {

class ImageWritersTest : public ToolTest {};

// Fills each pixel's three bytes from its coordinates, so nearly every pixel differs from its
// neighbours; at (2,3) they are 14, 33 and 6. It writes through row() at three bytes a pixel.
Bitmap Pattern(std::int32_t w, std::int32_t h) {
  Bitmap b(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint8_t* p = b.row(y) + 3 * x;
      p[0] = std::uint8_t(x * 7), p[1] = std::uint8_t(y * 11), p[2] = std::uint8_t(x * y);
    }
  }
  return b;
}

TEST_F(ImageWritersTest, PngReadsBackPixelForPixel) {
  const Bitmap picture = Pattern(13, 7);  // a width whose rows carry padding
  WritePngFile(Path("p.png"), picture);
  const Bitmap back = ReadPng(Path("p.png"));
  ASSERT_EQ(back.width(), 13);
  ASSERT_EQ(back.height(), 7);
  for (std::int32_t y = 0; y < 7; ++y) {
    for (std::int32_t x = 0; x < 13; ++x) EXPECT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
  }
  // A successful write leaves only p.png, with no p.png.part beside it.
  EXPECT_FALSE(fs::exists(Path("p.png.part")));
}

// The folder missing/ is never created, so both writers must throw ImageWriteError naming the full
// path: the PNG writer from WritePngFile, the GIF writer already from its constructor. The empty
// listing checks that neither left a partial file.
TEST_F(ImageWritersTest, WritersNameTheFileWhenTheFolderIsMissingAndLeaveNothing) {
  const std::string png = Path("missing/p.png"), gif = Path("missing/a.gif");
  try {
    WritePngFile(png, Bitmap(2, 2));
    ADD_FAILURE() << "no error";
  } catch (const ImageWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(png), std::string::npos) << e.what();
  }
  try {
    AnimatedGifWriter writer(gif, 2, 2);
    ADD_FAILURE() << "no error";
  } catch (const ImageWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(gif), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(ImageWritersTest, PaletteKeepsBlackWhiteAndTheCubeColoursExact) {
  const std::vector<Colour> exact = {MakeColour(0, 0, 0),   MakeColour(255, 255, 255), MakeColour(255, 0, 0),
                                     MakeColour(0, 255, 0), MakeColour(0, 0, 255),     MakeColour(51, 85, 102)};
  for (const Colour c : exact) {
    for (std::int32_t y = 0; y < 4; ++y) {
      for (std::int32_t x = 0; x < 4; ++x) {
        // The colour is split into channels from its lowest byte up. x and y give the place in the
        // dither pattern, and each of the 16 places must keep the colour exact.
        const std::uint8_t i = AnimatedGifWriter::PaletteIndex(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, x, y);
        EXPECT_EQ(AnimatedGifWriter::PaletteColour(i), c) << std::hex << c << " at " << x << "," << y;
      }
    }
  }
  // A grey between two levels is dithered: both neighbouring levels appear over a 4 x 4 block.
  std::set<std::uint8_t> seen;
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) seen.insert(AnimatedGifWriter::PaletteIndex(128, 128, 128, x, y));
  }
  EXPECT_GE(seen.size(), 2u);
}

TEST_F(ImageWritersTest, GifStoresChangedRectanglesDelaysAndLoopsForever) {
  {
    // The block destroys the writer before giflib opens the file. The white rectangle changes
    // columns 4 to 8 and rows 2 to 5, hence an image at 4,2 of 5 x 4. The repeated frame turns the
    // delay 7 into 10, giving three images with delays 5, 10 and 1.
    AnimatedGifWriter writer(Path("a.gif"), 20, 10);
    Bitmap frame(20, 10, 0);
    writer.AddFrame(frame, 5);
    FillRect(frame, {4, 2, 9, 6}, MakeColour(255, 255, 255));
    writer.AddFrame(frame, 7);
    writer.AddFrame(frame, 3);  // unchanged: adds its time to the frame before
    FillRect(frame, {0, 0, 20, 10}, MakeColour(255, 0, 0));
    writer.AddFrame(frame, 0);  // 0 is stored as 1
    writer.Finish();
  }
  EXPECT_FALSE(fs::exists(Path("a.gif.part")));
  int error = 0;
  GifFileType* gif = DGifOpenFileName(Path("a.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 3);
  const GifImageDesc& changed = gif->SavedImages[1].ImageDesc;
  EXPECT_EQ(changed.Left, 4);
  EXPECT_EQ(changed.Top, 2);
  EXPECT_EQ(changed.Width, 5);
  EXPECT_EQ(changed.Height, 4);
  const int delays[] = {5, 10, 1};
  for (int i = 0; i < 3; ++i) {
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, delays[i]) << "image " << i;
    // Each image stays in place, so the next partial rectangle draws over it.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
  }
  // The loop extension, read by giflib with the blocks before the first image: NETSCAPE2.0
  // with a loop count of 0 (for ever).
  bool loops = false;
  const SavedImage& first = gif->SavedImages[0];
  // Looks for the 11-byte application identifier followed by a 3-byte sub-block: byte 0 is the
  // sub-block id 1, and bytes 1 and 2 hold the loop count, low byte first.
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0" && next.ByteCount == 3) {
      loops = next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loops);
  DGifCloseFile(gif, &error);
}

TEST_F(ImageWritersTest, GifAbandonedWithoutFinishLeavesNoFile) {
  {
    // Destroyed after a frame but without Finish, the writer must leave neither a.gif nor
    // a.gif.part.
    AnimatedGifWriter writer(Path("a.gif"), 4, 4);
    writer.AddFrame(Bitmap(4, 4), 2);
  }
  EXPECT_TRUE(Listing().empty());
}

}  // namespace
}  // namespace tavrel::render_test
