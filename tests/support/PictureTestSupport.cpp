#include "support/PictureTestSupport.h"

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrel::test {

std::string PictureFixture(const std::string& name) { return std::string(TAVREL_FIXTURES) + "/pictures/" + name; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("test fixture missing: " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-picture-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(root_, ignored);
}

Colour PatternColour(int x, int y) {
  static constexpr std::array<Colour, 8> colours{
      MakeColour(0, 0, 0),     MakeColour(255, 0, 0),   MakeColour(0, 255, 0),   MakeColour(0, 0, 255),
      MakeColour(255, 255, 0), MakeColour(0, 255, 255), MakeColour(255, 0, 255), MakeColour(255, 255, 255)};
  return colours[std::size_t((x + 2 * y) % 8)];
}

Colour OneBitPatternColour(int x, int y) { return (x + y) % 2 ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0); }

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality, bool fullChroma) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (fullChroma) {
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<std::int32_t>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

Bitmap CoordinatePicture(std::int32_t width, std::int32_t height) {
  Bitmap b(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      b.setPixel(x, y,
                 MakeColour(std::uint8_t(x % 256), std::uint8_t(y % 256), std::uint8_t((x / 256) * 16 + y / 256)));
    }
  }
  return b;
}

Bitmap GradientPicture(std::int32_t width, std::int32_t height) {
  Bitmap b(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      b.setPixel(x, y,
                 MakeColour(std::uint8_t(x * 255 / std::max(1, width - 1)),
                            std::uint8_t(y * 255 / std::max(1, height - 1)), std::uint8_t(128)));
    }
  }
  return b;
}

int ColourDistance(Colour a, Colour b) {
  return std::max({std::abs(int(RedOf(a)) - int(RedOf(b))), std::abs(int(GreenOf(a)) - int(GreenOf(b))),
                   std::abs(int(BlueOf(a)) - int(BlueOf(b)))});
}

}  // namespace tavrel::test
