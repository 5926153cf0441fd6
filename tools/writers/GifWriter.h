// Writing an animated GIF (giflib) frame by frame, for looking at a show or a transition.
//
// Every frame is quantised to one fixed palette, a 6 x 7 x 6 colour cube (more shades of green,
// to which the eye is most sensitive), with 4 x 4 ordered dithering. Because the dither depends
// only on a pixel's colour and place, a pixel that did not change keeps its palette index, so
// each frame after the first is stored as the smallest rectangle holding every changed index,
// with unchanged pixels inside it transparent: a transition that changes a band costs a band.
// A frame identical to the one before adds its time to that one instead. Black and white, and
// the cube's own colours, come out exact.
//
// The animation loops forever (the NETSCAPE2.0 extension). Delays are in hundredths of a second,
// as GIF stores them. The file appears whole or not at all: it is written as "<name>.part" and
// renamed by Finish(); a writer destroyed without Finish() removes its part file. Throws
// ImageWriteError naming the file. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "writers/ImageWriteError.h"

namespace tavrel {

class AnimatedGifWriter {
 public:
  AnimatedGifWriter(const std::string& fileName, std::int32_t width, std::int32_t height);
  ~AnimatedGifWriter();
  AnimatedGifWriter(const AnimatedGifWriter&) = delete;
  AnimatedGifWriter& operator=(const AnimatedGifWriter&) = delete;

  // Adds a frame of the animation's size, shown for `delayCentiseconds` (0 is stored as 1).
  void AddFrame(const Bitmap& frame, std::uint32_t delayCentiseconds);
  // Writes the last frame and the trailer and puts the file in place. At least one frame.
  void Finish();

  // The palette index a colour gets at (x, y); exposed for tests of the dither.
  static std::uint8_t PaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::int32_t x,
                                   std::int32_t y);
  // The colour of a palette index as 0x00BBGGRR.
  static std::uint32_t PaletteColour(std::uint8_t index);

 private:
  struct Frame {
    std::vector<std::uint8_t> indices;  // the whole canvas
    std::uint32_t delay = 0;
  };
  void Fail(const std::string& what);
  void WritePending();
  void Quantise(const Bitmap& frame, std::vector<std::uint8_t>& indices) const;

  std::string fileName_;
  std::string partName_;
  std::int32_t width_, height_;
  void* gif_ = nullptr;  // GifFileType*
  bool havePending_ = false;
  bool haveShown_ = false;
  Frame pending_;
  std::vector<std::uint8_t> shown_;  // the canvas as the frames written so far leave it
};

}  // namespace tavrel
