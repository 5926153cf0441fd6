/*
 * Writes an animated GIF through giflib with one fixed global palette: a 6x7x6 colour cube reached
 * by 4x4 ordered dithering, plus a transparent index. AddFrame quantises each frame and holds it
 * back one step, so an identical following frame only lengthens the held frame's delay.
 * WritePending writes just the bounding rectangle of indices that changed since the last written
 * frame, with unchanged pixels made transparent. The file is built as "<name>.part" and renamed
 * into place by Finish, while a writer destroyed after opening but before Finish closes the file
 * and deletes it. Calls go: construct, AddFrame at least once, then Finish once.
 */
#include "writers/GifWriter.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tavrel {
namespace {

// The 252 cube entries fit in the 256-entry palette with room for the transparent index; entries
// 253 to 255 stay black.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;
constexpr int kCubeSize = kRedLevels * kGreenLevels * kBlueLevels;  // 252
constexpr std::uint8_t kTransparent = kCubeSize;                    // one past the cube
static_assert(kCubeSize < 256);

// The 4 x 4 Bayer matrix: thresholds 0..15 spread evenly over every 4 x 4 block.
constexpr std::uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// level = floor(v * (L - 1) / 255 + t), with t = (2 * threshold + 1) / 32 in (0, 1): values
// between two levels pick the upper one in proportion to how close they are to it.
struct LevelTable {
  std::array<std::array<std::uint8_t, 256>, 16> level{};
  explicit constexpr LevelTable(int levels) {
    for (int t = 0; t < 16; ++t) {
      for (int v = 0; v < 256; ++v) {
        // Worked example for 6 levels with v = 128: threshold 0 gives (20480 + 255) / 8160 = 2,
        // while threshold 15 gives (20480 + 7905) / 8160 = 3.
        const int q = (v * (levels - 1) * 32 + (2 * t + 1) * 255) / (255 * 32);
        level[std::size_t(t)][std::size_t(v)] = std::uint8_t(std::min(q, levels - 1));
      }
    }
  }
};
// The tables are constexpr, so they are built at compile time.
constexpr LevelTable kRedTable(kRedLevels), kGreenTable(kGreenLevels), kBlueTable(kBlueLevels);

// Rounds level * 255 / (levels - 1) to the nearest value; for example, level 2 of 6 gives (510 +
// 2) / 5 = 102.
std::uint8_t levelValue(int level, int levels) { return std::uint8_t((level * 255 + (levels - 1) / 2) / (levels - 1)); }

GifFileType* asGif(void* p) { return static_cast<GifFileType*>(p); }

}  // namespace

std::uint8_t AnimatedGifWriter::PaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::int32_t x,
                                             std::int32_t y) {
  // The threshold depends on the pixel's position modulo 4, so neighbouring pixels of one colour
  // can land on different levels.
  const std::size_t t = kBayer[y & 3][x & 3];
  // The index is (r * 7 + g) * 6 + b; the brightest corner, r = 5, g = 6 and b = 5, gives 251, the
  // last cube entry.
  return std::uint8_t((kRedTable.level[t][red] * kGreenLevels + kGreenTable.level[t][green]) * kBlueLevels +
                      kBlueTable.level[t][blue]);
}

std::uint32_t AnimatedGifWriter::PaletteColour(std::uint8_t index) {
  // The transparent index and anything past the cube read as black.
  if (index >= kCubeSize) return 0;
  const int b = index % kBlueLevels, g = (index / kBlueLevels) % kGreenLevels, r = index / (kBlueLevels * kGreenLevels);
  // Packed with red in the low byte, then green, then blue; the constructor unpacks the same way.
  return std::uint32_t(levelValue(r, kRedLevels)) | std::uint32_t(levelValue(g, kGreenLevels)) << 8 |
         std::uint32_t(levelValue(b, kBlueLevels)) << 16;
}

AnimatedGifWriter::AnimatedGifWriter(const std::string& fileName, std::int32_t width, std::int32_t height)
    : fileName_(fileName), partName_(fileName + ".part"), width_(width), height_(height) {
  // GIF stores both dimensions in 16 bits.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    throw ImageWriteError(fileName + ": a GIF is 1 to 65535 pixels wide and high, not " + std::to_string(width) + "x" +
                          std::to_string(height));
  }
  // Made here rather than by giflib, which would make it readable by its owner alone.
  const int fd = ::open(partName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw ImageWriteError(fileName + ": cannot create the file: " + std::strerror(errno));
  int error = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &error);
  if (!gif) {
    ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(partName_, ignored);
    throw ImageWriteError(fileName + ": cannot create the file: " + GifErrorString(error));
  }
  // gif_ is set only once the open succeeds; Fail and the destructor rely on it.
  gif_ = gif;
  // Asks giflib for GIF89, the version that carries the graphics control and application
  // extensions written below.
  EGifSetGifVersion(gif, true);

  GifColorType colours[256] = {};
  for (int i = 0; i < kCubeSize; ++i) {
    const std::uint32_t c = PaletteColour(std::uint8_t(i));
    colours[i] = {GifByteType(c & 0xFF), GifByteType((c >> 8) & 0xFF), GifByteType((c >> 16) & 0xFF)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (!map) Fail("no memory for the palette");
  const int described = EGifPutScreenDesc(gif, width, height, 8, 0, map);
  GifFreeMapObject(map);
  if (described == GIF_ERROR) Fail("cannot write the screen descriptor");

  // Loop forever: NETSCAPE2.0, sub-block 1, loop count 0.
  static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof application, application) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    Fail("cannot write the loop extension");
  }
}

AnimatedGifWriter::~AnimatedGifWriter() {
  if (!gif_) return;
  int error = 0;
  EGifCloseFile(asGif(gif_), &error);
  std::error_code ignored;
  std::filesystem::remove(partName_, ignored);
}

void AnimatedGifWriter::Fail(const std::string& what) {
  // Appends giflib's last error to the message when there is an open file that has one.
  const int code = gif_ ? asGif(gif_)->Error : 0;
  throw ImageWriteError(fileName_ + ": " + what + (code ? std::string(": ") + GifErrorString(code) : std::string()));
}

void AnimatedGifWriter::Quantise(const Bitmap& frame, std::vector<std::uint8_t>& indices) const {
  indices.resize(std::size_t(width_) * std::size_t(height_));
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::uint8_t* p = frame.row(y);
    std::uint8_t* out = indices.data() + std::size_t(y) * std::size_t(width_);
    // The bitmap's bytes run blue, green, red, so p[2] is passed as red.
    for (std::int32_t x = 0; x < width_; ++x, p += 3) out[x] = PaletteIndex(p[2], p[1], p[0], x, y);
  }
}

void AnimatedGifWriter::AddFrame(const Bitmap& frame, std::uint32_t delayCentiseconds) {
  if (!gif_) throw ImageWriteError(fileName_ + ": the animation is already finished");
  if (frame.width() != width_ || frame.height() != height_) {
    throw ImageWriteError(fileName_ + ": a frame of " + std::to_string(frame.width()) + "x" +
                          std::to_string(frame.height()) + " in an animation of " + std::to_string(width_) + "x" +
                          std::to_string(height_));
  }
  Frame next;
  Quantise(frame, next.indices);
  // A delay of 0 is raised to one hundredth of a second.
  next.delay = std::max<std::uint32_t>(delayCentiseconds, 1);
  // Frames are compared after quantisation, so frames that differ only below the palette's
  // resolution also merge into one.
  if (havePending_ && next.indices == pending_.indices) {
    pending_.delay += next.delay;
    return;
  }
  if (havePending_) WritePending();
  pending_ = std::move(next);
  havePending_ = true;
}

void AnimatedGifWriter::WritePending() {
  GifFileType* gif = asGif(gif_);
  const std::vector<std::uint8_t>& now = pending_.indices;
  // The rectangle of changed indices; the whole canvas for the first frame.
  std::int32_t left = 0, top = 0, right = width_, bottom = height_;
  // Only after the first frame: that frame always covers the whole canvas.
  if (haveShown_) {
    left = width_, top = height_, right = 0, bottom = 0;
    for (std::int32_t y = 0; y < height_; ++y) {
      const std::uint8_t* a = now.data() + std::size_t(y) * std::size_t(width_);
      const std::uint8_t* b = shown_.data() + std::size_t(y) * std::size_t(width_);
      // A row that differs somewhere guarantees the two scans below stop inside it.
      if (std::equal(a, a + width_, b)) continue;
      std::int32_t first = 0, last = width_ - 1;
      while (a[first] == b[first]) ++first;
      while (a[last] == b[last]) --last;
      left = std::min(left, first), right = std::max(right, last + 1);
      // Rows are scanned top-down, so the last differing row fixes the bottom.
      top = std::min(top, y), bottom = y + 1;
    }
    // A frame that still needs its delay written gets a one-pixel image; that pixel is unchanged,
    // so it is written as transparent.
    if (left >= right) left = 0, top = 0, right = 1, bottom = 1;  // nothing changed: one still pixel
  }

  // Graphics control: leave the frame in place (disposal 1), transparency after the first.
  const std::uint32_t delay = std::min<std::uint32_t>(pending_.delay, 65535);
  // Disposal 1 goes in bits 2 to 4 and the transparency flag in bit 0; the delay follows, low byte
  // first, capped at 65535 because the field is 16 bits.
  const GifByteType control[4] = {GifByteType((1 << 2) | (haveShown_ ? 1 : 0)), GifByteType(delay & 0xFF),
                                  GifByteType(delay >> 8), kTransparent};
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) == GIF_ERROR) {
    Fail("cannot write a frame's delay");
  }
  const std::int32_t w = right - left;
  if (EGifPutImageDesc(gif, left, top, w, bottom - top, false, nullptr) == GIF_ERROR) {
    Fail("cannot write a frame's descriptor");
  }
  std::vector<GifPixelType> line(std::size_t(w), 0);
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(left);
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t index = now[at + std::size_t(x)];
      // Unchanged pixels are written as transparent, so the kept previous frame shows through
      // them.
      line[std::size_t(x)] = haveShown_ && index == shown_[at + std::size_t(x)] ? kTransparent : index;
    }
    if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) Fail("cannot write a frame's pixels");
  }
  // The written indices become the reference that the next frame's changes are measured against.
  shown_ = std::move(pending_.indices);
  haveShown_ = true;
  havePending_ = false;
}

void AnimatedGifWriter::Finish() {
  if (!gif_) throw ImageWriteError(fileName_ + ": the animation is already finished");
  // An empty animation fails here while gif_ is still set, so the destructor still removes the
  // ".part" file.
  if (!havePending_ && !haveShown_) Fail("an animation needs at least one frame");
  if (havePending_) WritePending();
  int error = 0;
  GifFileType* gif = asGif(gif_);
  // gif_ is cleared before closing, so the destructor never closes the file a second time, even
  // when this throws.
  gif_ = nullptr;
  std::error_code ignored;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) {
    std::filesystem::remove(partName_, ignored);
    throw ImageWriteError(fileName_ + ": cannot finish the file: " + GifErrorString(error));
  }
  std::error_code renamed;
  // std::filesystem::rename replaces a file already at the target.
  std::filesystem::rename(partName_, fileName_, renamed);
  if (renamed) {
    std::filesystem::remove(partName_, ignored);
    throw ImageWriteError(fileName_ + ": cannot put the GIF in place: " + renamed.message());
  }
}

}  // namespace tavrel
