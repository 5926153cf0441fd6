/*
 * Reads or receives a picture file, decodes it within a memory budget made from the stage, and
 * turns it into the bitmap the show displays. `prepare` runs the steps in order: decode (a JPEG is
 * asked for a scaled or cropped decode through PlanFit), fit, place on a background, write the
 * caption, then pad against the previous picture; each step replaces `picture` with a finished
 * result. The stage carries FittedRect and LastPicture from one call to the next: CaptionOrigin
 * reads the FittedRect set just before, and CoverLastPicture compares against LastPicture and then
 * replaces it. The refusal functions run the same decode without keeping the result, only to say
 * why a file would not show.
 */
#include "stage/PicturePreparation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/graphics/TextDrawing.h"
#include "platform/system/Random.h"
#include "picture/PictureFormats.h"
#include "picture/PictureResampling.h"
#include "platform/system/FileNames.h"

namespace tavrel {
namespace {

// What the exception being handled says; for use inside a catch block only.
std::string DescribeCurrentException() {
  // `throw;` rethrows the exception being handled so the catches below can sort it by type;
  // outside a catch block it calls std::terminate.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "no memory to prepare it";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "cannot be read";
  }
}

// Copies rectangle `from` of `source` to `at` on `target`, clipped to both.
void copyPart(Bitmap& target, Point at, const Bitmap& source, Rect from) {
  // The source rectangle is clipped first so that the destination takes the clipped size.
  from = from.intersected(source.rect());
  Rect to{at.x, at.y, at.x + from.width(), at.y + from.height()};
  const Rect clipped = to.intersected(target.rect());
  if (from.isEmpty() || clipped.isEmpty()) return;
  // dx and dy are how much the destination lost on its left and top, and the source start moves by
  // the same amount. Example: at.x = -5 gives to.Left = -5 and clipped.Left = 0, so dx = 5 and
  // copying starts at source column from.Left + 5.
  const std::int32_t dx = clipped.Left - to.Left, dy = clipped.Top - to.Top;
  for (std::int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    // Pixels are 3 bytes each; the size_t casts keep the byte offsets from overflowing int32.
    std::memcpy(target.row(y) + 3 * std::size_t(clipped.Left),
                source.row(from.Top + dy + (y - clipped.Top)) + 3 * std::size_t(from.Left + dx),
                3 * std::size_t(clipped.width()));
  }
}

void drawAt(Bitmap& target, Point at, const Bitmap& source) { copyPart(target, at, source, source.rect()); }

// Tiles `tile` over all of `target` from its top-left corner.
void tileOver(Bitmap& target, const Bitmap& tile) {
  for (std::int32_t y = 0; y < target.height(); ++y) {
    // Rows wrap with y % height, and the last tile in each row is cut short by the min. Example: a
    // target 250 wide with a tile 100 wide copies 100, 100 and 50 bytes' worth of pixels. The tile
    // must not be empty; PlaceOnBackground checks this before calling.
    const std::uint8_t* in = tile.row(y % tile.height());
    std::uint8_t* out = target.row(y);
    for (std::int32_t x = 0; x < target.width(); x += tile.width()) {
      std::memcpy(out + 3 * std::size_t(x), in, 3 * std::size_t(std::min(tile.width(), target.width() - x)));
    }
  }
}

bool hasStageSize(const PreparationStage& stage) { return stage.Width > 0 && stage.Height > 0; }

Point centred(const PreparationStage& stage, const Bitmap& picture) {
  // Negative when the picture is larger than the stage; copyPart then clips it. Example: (100 - 7)
  // / 2 = 46.
  return {(stage.Width - picture.width()) / 2, (stage.Height - picture.height()) / 2};
}

// r(n): uniform in 0..n-1, 0 for n <= 0 (one draw either way, so the sequence stays in step).
std::int32_t randomBelow(const PreparationStage& stage, std::int32_t n) {
  const std::uint32_t bound = n > 0 ? std::uint32_t(n) : 0u;
  return static_cast<std::int32_t>(stage.RandomState ? RandomFrom(*stage.RandomState, bound) : Random(bound));
}

// Asks the JPEG decoder for no more than fitting will use.
JpegRequest jpegRequestFor(const PreparationStage& stage, PictureSize full) {
  const FitPlan plan = PlanFit(stage, full);
  JpegRequest request;
  // Only one of ScaleTo and Region is set; Keep leaves the request default.
  if (plan.Action == FitAction::Stretch) request.ScaleTo = plan.Size;
  if (plan.Action == FitAction::Crop) request.Region = plan.Visible;
  return request;
}

struct LoadedGraphic {
  PictureSize FullSize;  // the picture's size in the file
  Rect Shown;            // the part of it the decoded bitmap holds (a JPEG scaled as it was decoded: all of it)
};

LoadedGraphic loadGraphic(const PreparationStage& stage, Bitmap& holder, std::span<const std::uint8_t> bytes,
                          const PictureFormatRow& format, bool planForStage) {
  // Every picture, the background one too, is decoded within a memory budget made from the stage.
  PictureRequest request{stage.Color, {}, PictureLimitsForStage(stage.Width, stage.Height)};
  // The lambda holds `stage` by reference and is only used during the Decode call below. With
  // planForStage false the Planner stays empty.
  if (planForStage) request.Planner = [&stage](PictureSize full) { return jpegRequestFor(stage, full); };
  DecodedPicture decoded = format.Decode(bytes, request);
  // `holder` is assigned only after Decode returns, so a decode that throws leaves it unchanged.
  holder = std::move(decoded.Pixels);
  return {decoded.FullSize, decoded.Region};
}

const PictureFormatRow& formatFor(const std::string& fileName) {
  const PictureFormatRow* format = PictureFormatOfFile(fileName);
  if (!format) {
    throw PictureError("\"" + fileName + "\": the extension \"" + UpperCaseExtension(fileName) +
                       "\" is not a picture format this program reads");
  }
  return *format;
}

// FitPicture for a picture that may have been fitted while it was decoded, or decoded in part: the
// plan is made for its full size, and `Shown` says which part of the full picture `picture` holds.
void fitLoaded(const PreparationStage& stage, Bitmap& picture, const LoadedGraphic& loaded) {
  // The plan comes from the full size, not the decoded bitmap. A JPEG already scaled while
  // decoding then has plan.Size, and the Stretch branch skips resampling.
  const FitPlan plan = PlanFit(stage, loaded.FullSize);
  switch (plan.Action) {
    case FitAction::Keep:
      return;
    case FitAction::Stretch:
      if (picture.width() != plan.Size.Width || picture.height() != plan.Size.Height) {
        picture = ResampleBitmap(picture, plan.Size.Width, plan.Size.Height);
      }
      return;
    // plan.Visible is in full-picture coordinates; moving it by -Shown maps it into the bitmap
    // that holds only Shown. Example: Visible rows 300..900 with Shown starting at row 300 becomes
    // rows 0..600.
    case FitAction::Crop: {
      // The result is stage-sized in Color, so on an axis where the picture is smaller its margins
      // show the colour around plan.Place.
      Bitmap result(plan.Size.Width, plan.Size.Height, stage.Color);
      copyPart(result, plan.Place, picture, plan.Visible.translated(-loaded.Shown.Left, -loaded.Shown.Top));
      picture = std::move(result);
      return;
    }
  }
}

void prepare(PreparationStage& stage, Bitmap& picture, std::span<const std::uint8_t> bytes,
             const PictureFormatRow& format) {
  const LoadedGraphic loaded = loadGraphic(stage, picture, bytes, format, true);
  fitLoaded(stage, picture, loaded);
  // FittedRect must be set before ComposeCaption, whose CaptionOrigin reads it.
  stage.FittedRect = picture.rect();
  PlaceOnBackground(stage, picture);
  ComposeCaption(stage, picture);
  // KeepLastPicture runs first so that the first picture of a run is compared with itself, and is
  // padded only on a preview.
  KeepLastPicture(stage, picture);
  CoverLastPicture(stage, picture);
}

}  // namespace

void LoadPictureFile(PreparationStage& stage, Bitmap& picture, const std::string& fileName,
                     std::string* failure) noexcept {
  try {
    // Cleared first, so an empty `failure` after the call means success.
    if (failure) failure->clear();
    const PictureFormatRow& format = formatFor(fileName);
    const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
    try {
      prepare(stage, picture, bytes, format);
    } catch (const std::bad_alloc&) {
      throw PictureError("\"" + fileName + "\": no memory to prepare it");
    } catch (const std::exception& e) {
      throw PictureError("\"" + fileName + "\": " + e.what());
    }
  } catch (const std::exception& e) {
    // A picture that cannot be shown is skipped; the show goes on with what it has, and the
    // caller decides whether to say so.
    try {
      // Building the string can throw bad_alloc; the empty catch keeps the noexcept function from
      // terminating.
      if (failure) *failure = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      if (failure) *failure = "\"" + fileName + "\": cannot be read";
    } catch (...) {
    }
  }
}

std::string PictureRefusalOnStage(const PreparationStage& stage, const std::string& fileName) noexcept {
  try {
    const PictureFormatRow& format = formatFor(fileName);
    const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
    try {
      Bitmap decoded;
      // The picture is decoded as the show would, fitted for the stage, and the result is dropped.
      loadGraphic(stage, decoded, bytes, format, true);
      return {};
    } catch (const PictureError& e) {
      // Only a PictureError gets the prefix. bad_alloc and other exceptions go to the outer
      // catches.
      return "\"" + fileName + "\": " + e.what();
    }
  } catch (const std::bad_alloc&) {
    return "\"" + fileName + "\": no memory to read it";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "\"" + fileName + "\": cannot be read";
  }
}

std::optional<std::string> PictureRefusalFromHeader(const PreparationStage& stage,
                                                    const std::string& fileName) noexcept {
  try {
    const PictureFormatRow& format = formatFor(fileName);
    // Formats without a header judge return nothing, so the caller must use PictureRefusalOnStage.
    if (!format.JudgeFromHeader) return std::nullopt;
    const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
    try {
      format.JudgeFromHeader(bytes, {stage.Color, [&stage](PictureSize full) { return jpegRequestFor(stage, full); },
                                     PictureLimitsForStage(stage.Width, stage.Height)});
      // An empty string, unlike nullopt, means the header gave no reason to refuse.
      return std::string();
    } catch (const PictureError& e) {
      return "\"" + fileName + "\": " + e.what();
    }
  } catch (...) {
    // Any failure, a read error or an unknown extension among them, is judged again by the full
    // check, which reads the file once more.
    return PictureRefusalOnStage(stage, fileName);  // the file itself cannot be read: said as that does
  }
}

std::string PictureRefusalOnStage(std::int32_t width, std::int32_t height, const std::string& fileName) noexcept {
  PreparationStage stage;
  // Every other setting keeps its default, so FitMode 0 shrinks to fit.
  stage.Width = width, stage.Height = height;
  return PictureRefusalOnStage(stage, fileName);
}

void LoadPictureBytes(PreparationStage& stage, Bitmap& picture, std::span<const std::uint8_t> bytes,
                      const std::string& fileName, std::string* failure) noexcept {
  try {
    if (failure) failure->clear();
    // formatFor runs inside the try, so an unknown extension is caught too.
    prepare(stage, picture, bytes, formatFor(fileName));
  } catch (...) {
    try {
      if (failure) *failure = "\"" + fileName + "\": " + DescribeCurrentException();
    } catch (...) {
    }
  }
}

PictureSize LoadGraphicFile(const PreparationStage& stage, Bitmap& holder, const std::string& fileName) {
  const PictureFormatRow& format = formatFor(fileName);
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
  try {
    // The picture is decoded into a local so that `holder` changes only on success. planForStage
    // is false, so the decode is not fitted for the stage.
    Bitmap decoded;
    const LoadedGraphic loaded = loadGraphic(stage, decoded, bytes, format, false);
    holder = std::move(decoded);
    return loaded.FullSize;
  } catch (const PictureError& e) {
    throw PictureError("\"" + fileName + "\": " + e.what());
  }
}

FitPlan PlanFit(const PreparationStage& stage, PictureSize picture) {
  // The values are widened to 64 bits so that the cross products below cannot overflow.
  const std::int64_t W = stage.Width, H = stage.Height, PW = picture.Width, PH = picture.Height;
  FitPlan plan;
  plan.Size = picture;
  // With any non-positive size the plan is Keep at the picture's own size.
  if (W <= 0 || H <= 0 || PW <= 0 || PH <= 0) return plan;
  const bool larger = PW > W || PH > H;
  // Mode 0 scales only a larger picture, mode 2 any picture, and mode 1 crops only a larger one.
  // Any other case, or any other FitMode, keeps the picture.
  if ((stage.FitMode == 0 && larger) || stage.FitMode == 2) {
    // PW / W > PH / H, compared exactly: the width limits.
    std::int64_t w, h;
    // Example on an 800x600 stage: for 1600x900, 960000 > 720000, so the size is 800x450. For
    // 1000x1000, 600000 < 800000, so it is 600x600.
    if (PW * H > PH * W) {
      w = W, h = PH * W / PW;
    } else {
      w = PW * H / PH, h = H;
    }
    // A sliver of a picture still keeps one row or column.
    plan.Size = {static_cast<std::int32_t>(std::max<std::int64_t>(w, 1)),
                 static_cast<std::int32_t>(std::max<std::int64_t>(h, 1))};
    // Under mode 2 a picture whose fit equals its own size is kept.
    plan.Action = plan.Size == picture ? FitAction::Keep : FitAction::Stretch;
  } else if (stage.FitMode == 1 && larger) {
    const auto along = [](std::int64_t size, std::int64_t room, std::int32_t& from, std::int32_t& visible,
                          std::int32_t& to) {
      // An axis larger than the room shows its centred middle placed at 0; a smaller axis is shown
      // whole and centred. Example: 1000x400 on 800x600 shows columns 100..900 at x 0 and all rows
      // at y 100.
      if (size > room) {
        visible = static_cast<std::int32_t>(room), from = static_cast<std::int32_t>((size - room) / 2), to = 0;
      } else {
        visible = static_cast<std::int32_t>(size), from = 0, to = static_cast<std::int32_t>((room - size) / 2);
      }
    };
    std::int32_t fromX, fromY, width, height;
    along(PW, W, fromX, width, plan.Place.x);
    along(PH, H, fromY, height, plan.Place.y);
    plan.Action = FitAction::Crop;
    plan.Size = {stage.Width, stage.Height};
    plan.Visible = {fromX, fromY, fromX + width, fromY + height};
  }
  return plan;
}

void FitPicture(const PreparationStage& stage, Bitmap& picture) {
  // The bitmap is its own full picture, so Shown is its whole rect and the crop needs no shift.
  fitLoaded(stage, picture, {{picture.width(), picture.height()}, picture.rect()});
}

void PlaceOnBackground(const PreparationStage& stage, Bitmap& picture) {
  const std::int32_t W = stage.Width, H = stage.Height;
  // Random placement applies only when the picture is smaller than the stage on at least one axis.
  const bool random = stage.RandomPlacement && (picture.width() < W || picture.height() < H);
  // Without a back fill or random placement, the picture stays at its fitted size.
  if ((!random && stage.BackFill == 0) || !hasStageSize(stage)) return;
  Bitmap back(W, H, stage.Color);
  const Bitmap* fill = stage.BackFillPicture.get();
  // A missing or empty fill picture, or a BackFill other than 1 or 2, leaves a plain Color
  // background.
  if (fill && !fill->isEmpty()) {
    if (stage.BackFill == 1) tileOver(back, *fill);
    if (stage.BackFill == 2) back = ResampleBitmap(*fill, W, H);
  }
  Point at = centred(stage, picture);
  if (random) {
    // Both draws always happen. An axis with no room draws 0 and loses its centring. Example:
    // 800x400 on 800x600 gives x 0 and y in 0..199.
    at.x = randomBelow(stage, W - picture.width());
    at.y = randomBelow(stage, H - picture.height());
  }
  drawAt(back, at, picture);
  picture = std::move(back);
}

void ComposeCaption(const PreparationStage& stage, Bitmap& picture) {
  // With a caption, even a stage-sized picture is redrawn onto a fresh canvas, and a larger one is
  // clipped around its centre.
  if (stage.CaptionText.empty() || stage.CaptionPosition == NoCaption || !hasStageSize(stage)) return;
  Bitmap canvas(stage.Width, stage.Height, stage.Color);
  drawAt(canvas, centred(stage, picture), picture);
  DrawCaption(stage, canvas);
  picture = std::move(canvas);
}

std::optional<Point> CaptionOrigin(const PreparationStage& stage, std::int32_t tw, std::int32_t th) {
  const std::int32_t W = stage.Width, H = stage.Height;
  const std::uint8_t position = stage.CaptionPosition;
  if (stage.CaptionText.empty() || position == NoCaption || position > AtCaptionXY) return std::nullopt;
  if (position == AtCaptionXY) {
    // Negative coordinates become 0. A coordinate past the stage edge is moved back so the text
    // ends at that edge; one inside the stage is kept even if the text runs off.
    Point at{std::max(stage.CaptionX, 0), std::max(stage.CaptionY, 0)};
    if (at.x > W) at.x = W - tw;
    if (at.y > H) at.y = H - th;
    return at;
  }
  // Above and below are measured from the fitted picture as if it were centred vertically,
  // whatever placement did.
  const std::int32_t ph = stage.FittedRect.height();
  const std::int32_t top = (H - ph) / 2;  // the top of a centred picture
  const std::int32_t b = th + 10;
  std::int32_t y = 0;
  switch (position) {
    case BelowPicture:
      y = top + ph + 10;
      break;
    case AbovePicture:
      y = top - b;
      break;
    case StageTop:
      y = 10;
      break;
    case StageBottom:
      y = H - b;
      break;
  }
  // Clamps y into [10, H - b], and the upper bound wins if they cross. Example: H 600, th 20, ph
  // 600 puts BelowPicture at 610, clamped to 570.
  if (y < 10) y = 10;
  if (y > H - b) y = H - b;
  return Point{std::max((W - tw) / 2, 0), y};
}

void DrawCaption(const PreparationStage& stage, Bitmap& canvas) {
  if (stage.CaptionText.empty() || stage.CaptionPosition == NoCaption) return;
  const TextExtent extent = MeasureText(stage.CaptionFont, stage.CaptionText);
  if (const auto at = CaptionOrigin(stage, extent.Width, extent.Height)) {
    DrawText(canvas, at->x, at->y, stage.CaptionFont, stage.CaptionText);
  }
}

void KeepLastPicture(PreparationStage& stage, const Bitmap& picture) {
  // Only the first picture of a run is kept here; CoverLastPicture keeps it up to date afterwards.
  if (!stage.LastPicture) stage.LastPicture = picture.clone();
}

void CoverLastPicture(PreparationStage& stage, Bitmap& picture) {
  // With a back fill, LastPicture is not updated.
  if (stage.BackFill != 0) return;
  // The reference is the stage on a preview, else the previous picture, else this picture itself.
  const Rect reference = stage.PreviewPadding ? Rect{0, 0, stage.Width, stage.Height}
                                              : (stage.LastPicture ? stage.LastPicture->rect() : picture.rect());
  const std::int32_t PW = picture.width(), PH = picture.height();
  const bool pad = stage.PreviewPadding || PW < reference.width() || PH < reference.height();
  if (!pad) {
    stage.LastPicture = picture.clone();
    return;
  }
  // The canvas is 3 pixels larger than both sizes and the picture is set one pixel further in.
  // Example: PW 700 against 800 gives a width of 803 and x = 52.
  Bitmap padded(std::max(PW, reference.width()) + 3, std::max(PH, reference.height()) + 3, stage.Color);
  drawAt(padded, {(padded.width() - PW) / 2 + 1, (padded.height() - PH) / 2 + 1}, picture);
  // LastPicture keeps the unpadded picture, so the next comparison uses its real size.
  stage.LastPicture = std::move(picture);
  picture = std::move(padded);
}

}  // namespace tavrel
