// What a HEIF file's boxes say about the memory its primary picture will take, read without
// libheif, so that a picture can be refused before libheif allocates anything.
//
// libheif does not build a picture from the `ispe` box a file declares: it builds the canvas of
// a grid from the grid's own description, and the HEVC decoder allocates pictures of the size the
// coded stream's sequence parameter set gives. A file of a few hundred bytes can declare 64x64 in
// `ispe` and ask for gigabytes either way. HeifLayoutOf reads all three, and the orientation boxes
// (`irot`, `imir`) so that the decoder can turn the picture itself instead of letting libheif
// copy the whole canvas for a turn.
//
// Every offset and length is checked against the file; anything the reader does not understand
// (a box cut short, an item it cannot find, a grid without a description) gives no layout, and the
// caller refuses the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/PictureDecoders.h"
#include "picture/PictureOrientation.h"

namespace tavrel {

struct HeifLayout {
  enum class Kind { Coded, Grid };  // one HEVC-coded picture, or a grid of them
  Kind Type = Kind::Coded;
  PictureSize Declared;  // the primary item's `ispe`, {0, 0} without one
  PictureSize Canvas;    // what libheif allocates: the grid's output size, or the coded picture's size
  // The largest picture any HEVC configuration in the file asks its decoder for (the sequence
  // parameter set's luma size, before any cropping; its largest width and height), and the most bytes a pixel of it
  // takes in the decoder's planes (chroma format and bit depth).
  PictureSize LargestCoded;
  std::int64_t CodedPixels = 0;  // the most pixels one coded part's decoder holds at once
  double SampleBytesPerPixel = 1.5;
  bool Deep = false;      // samples of more than 8 bits
  int Tiles = 1;          // the grid's tile count
  bool HasAlpha = false;  // an auxiliary alpha picture refers to the primary one
  // The turn the file asks for, as an Exif orientation; `Cropped` when a `clap` box is there too
  // (libheif then applies all of them, on copies of the canvas).
  Orientation Turn = Upright;
  bool Cropped = false;
  // A grid's tiles, row by row (Columns x Rows of them): each can be decoded on its own through
  // HeifTileFile, so a grid never needs its whole canvas at once.
  struct TilePart {
    std::vector<std::span<const std::uint8_t>> Properties;  // whole boxes, in the file's bytes
    std::vector<std::uint8_t> Data;                         // the tile's coded data
  };
  int Columns = 1, Rows = 1;
  std::vector<TilePart> TileParts;
};

// The layout of the primary picture of a HEIF file; nothing when the boxes do not say it plainly
// or the primary picture is of a kind this reader does not decode (only HEVC and grids of HEVC
// tiles are: an overlay, an identity-derived picture or another coding is refused).
std::optional<HeifLayout> HeifLayoutOf(std::span<const std::uint8_t> file, std::string* why = nullptr);

// The luma size a HEVC sequence parameter set (a NAL unit, with its two-byte header) declares, its
// chroma format (0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4) and luma bit depth; nothing when cut short.
struct HevcPictureFormat {
  PictureSize Size;
  int ChromaFormat = 1;
  int BitDepth = 8;
};
std::optional<HevcPictureFormat> HevcSequenceFormat(std::span<const std::uint8_t> nal);

// The most rows one band of a grid's tiles has: a tile's height (no more than its coded height),
// or the canvas's when that is lower.
std::int32_t HeifBandRows(const HeifLayout& layout);

// A HEIF file of its own holding one tile of a grid as its primary picture (the tile's
// configuration, size and colour boxes, and its coded data).
std::vector<std::uint8_t> HeifTileFile(const HeifLayout::TilePart& tile);

// The bytes libheif and its HEVC decoder allocate for the primary picture of `layout` decoded
// the way HeifDecoder.cpp asks for it: a grid `tileByTile`, one tile at a time into rows of a band
// of tiles, or whole by libheif with `decodingThreads` tiles at once.
std::int64_t HeifDecodeBytes(const HeifLayout& layout, int decodingThreads, bool tileByTile);

}  // namespace tavrel
