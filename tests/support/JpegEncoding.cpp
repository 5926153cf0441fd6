// EncodeJpeg (PictureTestSupport.h) through libjpeg, on the systems whose readers use it too.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "support/PictureTestSupport.h"

namespace tavrel::test {

// The compressed bytes go to a buffer that libjpeg allocates through jpeg_mem_dest. They are
// copied out before the compressor is destroyed, and the buffer is released with free.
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
  // Each row handed over below is read as three bytes per pixel, in blue, green, red order.
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  // Quality and sampling are set after jpeg_set_defaults, because that call resets both.
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (fullChroma) {
    // A factor of 1 for every component keeps chroma at full resolution (4:4:4). The defaults
    // subsample it 2 x 2, which is 4:2:0.
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // JSAMPROW is not const, but libjpeg only reads input rows.
    JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<std::int32_t>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

}  // namespace tavrel::test
