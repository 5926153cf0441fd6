// A photograph-like JPEG for the benchmarks: gradients with fine grain, so it compresses like a
// photo (quality 90, 4:2:0), written row by row without holding the whole picture. `variant` 0 is
// the base photo; every other variant shifts the gradients and the pattern, so that the pictures
// of one show differ.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

inline void WriteSyntheticPhoto(const std::string& path, int width, int height, int variant = 0) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(variant);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      const int grain = int(noise & 15) - 8;
      row[3 * x] =
          static_cast<unsigned char>(std::clamp((x + variant * 900) % width * 200 / width + 30 + grain, 0, 255));
      row[3 * x + 1] = static_cast<unsigned char>(std::clamp(y * 200 / height + 20 + 20 * variant + grain, 0, 255));
      row[3 * x + 2] =
          static_cast<unsigned char>(std::clamp(((x / (40 + 10 * variant) + y / 40) % 2) * 60 + 90 + grain, 0, 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(out);
}
