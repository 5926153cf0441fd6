// JPEG through libjpeg-turbo.
//
// libjpeg reports fatal errors through error_exit, which must not return. Ours longjmps back to
// the setjmp of the step that called the library. The steps (open and read the header, choose
// the output, decode the rows) are plain functions that hold no C++ object with a destructor, so
// the jump skips nothing that needs cleaning up; the decompressor itself is destroyed by a guard
// in the calling C++ frame, also after a jump.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the message codes.
#include <jerror.h>

#include "picture/HeaderSizes.h"
#include "picture/PictureDecoders.h"
#include "picture/PictureOrientation.h"
#include "picture/PictureResampling.h"

namespace tavrel {
namespace {

struct JpegErrorState {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

JpegErrorState* errorStateOf(j_common_ptr cinfo) { return reinterpret_cast<JpegErrorState*>(cinfo->err); }

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
  JpegErrorState* state = errorStateOf(cinfo);
  (*cinfo->err->format_message)(cinfo, state->message);
  std::longjmp(state->jump, 1);
}

// Warnings are ignored except those that mean the data ended or broke off early: the file ends
// too soon, or a scan's data stops at a marker before the scan is complete ("premature end of
// data segment"), or the decoder lost its place. libjpeg would fill the rest of the picture with
// grey and call it a success.
void onJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) onJpegError(cinfo);
}

void onJpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans) {
    JpegErrorState* state = errorStateOf(cinfo);
    std::snprintf(state->message, sizeof state->message, "more than %d scans", MaxJpegScans);
    std::longjmp(state->jump, 1);
  }
}

// Where decoded rows go. Plain data only: it lives across the jumps.
struct JpegRowTarget {
  std::uint8_t* firstRow;     // top row of the bitmap
  std::size_t stride;         // bytes from one bitmap row to the next
  std::uint8_t* rowBuffer;    // one decoded row when rows cannot go straight to their place
  bool cmyk;                  // rows are C, M, Y, K and must be converted
  bool inverted;              // CMYK stored inverted (Adobe files)
  JDIMENSION cropLeft;        // first wanted column in full-size pixels
  JDIMENSION cropWidth;       // wanted columns; 0 means all
  JDIMENSION skipTop;         // rows to skip before the wanted ones
  JDIMENSION rows;            // rows to deliver
  RowResampler* resampler;    // when set, rows go here (through resampleRow) instead of the bitmap
  std::uint8_t* resampleRow;  // one converted row for the resampler
};

bool openAndReadHeader(j_decompress_ptr cinfo, JpegErrorState* state, jpeg_progress_mgr* progress,
                       const std::uint8_t* data, unsigned long size, unsigned long maxMemory) {
  if (setjmp(state->jump)) return false;
  // jpeg_create_decompress clears every field but the error manager and the client data, so
  // the progress monitor (which bounds the scans) and the memory cap are set after it.
  jpeg_create_decompress(cinfo);
  cinfo->progress = progress;
  cinfo->mem->max_memory_to_use = static_cast<long>(maxMemory);
  jpeg_mem_src(cinfo, data, size);
  // Exif (APP1) is kept for the picture's orientation; libjpeg caps a segment at 64 KiB.
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  return true;
}

bool chooseOutput(j_decompress_ptr cinfo, JpegErrorState* state, unsigned denominator, bool cmyk) {
  if (setjmp(state->jump)) return false;
  cinfo->scale_num = 1;
  cinfo->scale_denom = denominator;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

void convertCmykRow(const std::uint8_t* from, std::uint8_t* to, JDIMENSION count, bool inverted) {
  for (JDIMENSION x = 0; x < count; ++x, from += 4, to += 3) {
    unsigned c = from[0], m = from[1], y = from[2], k = from[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    // Now each value is the light the ink lets through; red is what cyan and black let through.
    to[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    to[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    to[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

bool decodeRows(j_decompress_ptr cinfo, JpegErrorState* state, JpegRowTarget* target) {
  if (setjmp(state->jump)) return false;
  jpeg_start_decompress(cinfo);
  JDIMENSION bufferLeft = 0;  // full-size column of the first pixel in a decoded row
  if (target->cropWidth != 0) {
    JDIMENSION left = target->cropLeft, width = target->cropWidth;
    jpeg_crop_scanline(cinfo, &left, &width);  // widens to whole blocks
    bufferLeft = left;
    if (target->skipTop > 0) jpeg_skip_scanlines(cinfo, target->skipTop);
  }
  const bool viaBuffer = target->cmyk || target->cropWidth != 0;
  const std::size_t pixelBytes = target->cmyk ? 4 : 3;
  const JDIMENSION wanted = target->cropWidth != 0 ? target->cropWidth : cinfo->output_width;
  for (JDIMENSION y = 0; y < target->rows; ++y) {
    std::uint8_t* out = target->resampler ? target->resampleRow : target->firstRow + y * target->stride;
    JSAMPROW row = viaBuffer ? target->rowBuffer : out;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    if (viaBuffer) {
      const std::uint8_t* from = target->rowBuffer + (target->cropLeft - bufferLeft) * pixelBytes;
      if (target->cmyk) {
        convertCmykRow(from, out, wanted, target->inverted);
      } else {
        std::memcpy(out, from, std::size_t(wanted) * 3);
      }
    }
    // Our own code, outside libjpeg: if it throws, nothing of libjpeg's is on the stack.
    if (target->resampler) target->resampler->addRow(out);
  }
  if (cinfo->output_scanline == cinfo->output_height) {
    jpeg_finish_decompress(cinfo);
  } else {
    jpeg_abort_decompress(cinfo);  // the rows below the wanted part are not needed
  }
  return true;
}

// The orientation of the first APP1 segment that holds Exif data; Upright without one.
Orientation orientationOf(const jpeg_decompress_struct& cinfo) {
  static constexpr std::uint8_t kExifMark[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 && std::memcmp(marker->data, kExifMark, 6) == 0) {
      return ExifOrientation({marker->data, marker->data_length});
    }
  }
  return Upright;
}

class Decompressor {
 public:
  Decompressor() {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    cinfo.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = onJpegError;
    state.manager.emit_message = onJpegMessage;
    state.message[0] = '\0';
    progress.progress_monitor = onJpegProgress;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  [[noreturn]] void fail() const { throw PictureError(std::string("JPEG: ") + state.message); }

  jpeg_decompress_struct cinfo;
  JpegErrorState state;
  jpeg_progress_mgr progress;
};

// The bytes a decode will allocate, from the header and the chosen output: the result bitmap,
// the rows that pass through a buffer or the resampler, and for a file of several scans
// (progressive, or a baseline file with several) the coefficients of the whole picture at full
// size, which libjpeg keeps whatever the reduction (JpegCoefficientBytes). A picture stored turned is turned upright
// into a second bitmap of the result's size.
std::int64_t jpegMemoryNeed(const jpeg_decompress_struct& cinfo, const Rect& region, bool cropped, bool resampled,
                            PictureSize scaleTo, bool turned) {
  const std::int64_t outWidth = cinfo.output_width, outHeight = cinfo.output_height;
  std::int64_t resultBytes = 0, need = 0;
  if (resampled) {
    // The result, and the resampler's few source and result rows at most twice over.
    resultBytes = std::int64_t(scaleTo.Width) * scaleTo.Height * 3;
    need += outWidth * 3 * 4 + std::int64_t(scaleTo.Width) * 3 * 4;
  } else if (cropped) {
    resultBytes = std::int64_t(region.width()) * region.height() * 3;
  } else {
    resultBytes = outWidth * outHeight * 3;
  }
  need += resultBytes * (turned ? 2 : 1);
  need += outWidth * 4 * 2;  // the row buffer and libjpeg's own rows
  // What jpeg_has_multiple_scans answers, read without a library call that could fail here.
  if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
    std::vector<JpegFrameHeader::Sampling> components;
    for (int c = 0; c < cinfo.num_components; ++c)
      components.push_back({cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor});
    need += JpegCoefficientBytes(
        {static_cast<std::int32_t>(cinfo.image_width), static_cast<std::int32_t>(cinfo.image_height)}, components);
  }
  return need;
}

}  // namespace

DecodedPicture DecodeJpegPicture(std::span<const std::uint8_t> bytes, const JpegPlanner& planner,
                                 const PictureLimits& limits) {
  Decompressor jpeg;
  // libjpeg's own cap on what it allocates, a second line behind the check from the header below:
  // beyond it libjpeg would need backing store, which this build does not have, and fails.
  const unsigned long maxMemory = static_cast<unsigned long>(std::clamp<std::int64_t>(limits.MaxBytes, 1, 1LL << 31));
  if (!openAndReadHeader(&jpeg.cinfo, &jpeg.state, &jpeg.progress, bytes.data(), bytes.size(), maxMemory)) {
    jpeg.fail();
  }

  // The file stores the picture's rows as the camera took them; callers plan with the upright
  // picture, and their request is turned back into the stored picture's terms here.
  const Orientation orientation = orientationOf(jpeg.cinfo);
  const bool swap = SwapsSides(orientation);
  CheckPictureSize(jpeg.cinfo.image_width, jpeg.cinfo.image_height, limits, "JPEG");
  const PictureSize stored{static_cast<std::int32_t>(jpeg.cinfo.image_width),
                           static_cast<std::int32_t>(jpeg.cinfo.image_height)};
  DecodedPicture result;
  result.FullSize = swap ? PictureSize{stored.Height, stored.Width} : stored;
  const Rect whole{0, 0, stored.Width, stored.Height};
  const Rect uprightWhole{0, 0, result.FullSize.Width, result.FullSize.Height};

  const JpegRequest request = planner ? planner(result.FullSize) : JpegRequest{};
  const bool scaled = request.ScaleTo.Width > 0 && request.ScaleTo.Height > 0;
  const PictureSize scaleTo = swap ? PictureSize{request.ScaleTo.Height, request.ScaleTo.Width} : request.ScaleTo;
  const unsigned reduction = scaled ? JpegReductionFor(stored, scaleTo) : 1;
  Rect uprightRegion = uprightWhole;
  if (!scaled && !request.Region.isEmpty()) uprightRegion = request.Region.intersected(uprightWhole);
  if (uprightRegion.isEmpty()) uprightRegion = uprightWhole;
  result.Region = uprightRegion;
  const Rect region = StoredRectOf(uprightRegion, stored.Width, stored.Height, orientation);

  const bool cmyk = jpeg.cinfo.jpeg_color_space == JCS_CMYK || jpeg.cinfo.jpeg_color_space == JCS_YCCK;
  if (!chooseOutput(&jpeg.cinfo, &jpeg.state, reduction, cmyk)) jpeg.fail();
  const std::int32_t decodedWidth = static_cast<std::int32_t>(jpeg.cinfo.output_width);
  const std::int32_t decodedHeight = static_cast<std::int32_t>(jpeg.cinfo.output_height);

  const bool cropped = region != whole;
  const bool resampled = scaled && (decodedWidth != scaleTo.Width || decodedHeight != scaleTo.Height);
  CheckPictureMemory(jpegMemoryNeed(jpeg.cinfo, region, cropped, resampled, scaleTo, orientation != Upright), limits,
                     "JPEG");
  std::unique_ptr<RowResampler> resampler;
  std::vector<std::uint8_t> resampleRow;
  if (resampled) {
    resampler = std::make_unique<RowResampler>(decodedWidth, decodedHeight, scaleTo.Width, scaleTo.Height);
    resampleRow.resize(std::size_t(decodedWidth) * 3);
  } else if (cropped) {
    result.Pixels = Bitmap(region.width(), region.height());
  } else {
    result.Pixels = Bitmap(decodedWidth, decodedHeight);
  }

  std::vector<std::uint8_t> rowBuffer;
  if (cmyk || cropped) rowBuffer.resize(std::size_t(decodedWidth) * 4 + 64);
  JpegRowTarget target{};
  target.firstRow = result.Pixels.data();
  target.stride = result.Pixels.stride();
  target.rowBuffer = rowBuffer.data();
  target.cmyk = cmyk;
  target.inverted = jpeg.cinfo.saw_Adobe_marker;
  target.cropLeft = cropped ? static_cast<JDIMENSION>(region.Left) : 0;
  target.cropWidth = cropped ? static_cast<JDIMENSION>(region.width()) : 0;
  target.skipTop = cropped ? static_cast<JDIMENSION>(region.Top) : 0;
  target.rows = static_cast<JDIMENSION>(cropped ? region.height() : decodedHeight);
  target.resampler = resampler.get();
  target.resampleRow = resampleRow.data();
  if (!decodeRows(&jpeg.cinfo, &jpeg.state, &target)) {
    if (jpeg.state.message[0] == '\0') std::strcpy(jpeg.state.message, "the decoder delivered too few rows");
    jpeg.fail();
  }
  if (resampler) result.Pixels = resampler->take();
  if (orientation != Upright) result.Pixels = OrientBitmap(result.Pixels, orientation);
  return result;
}

}  // namespace tavrel
