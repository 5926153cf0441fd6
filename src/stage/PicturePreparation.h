// Loading a picture file into the stage's picture and preparing it for the show.
//
// Contract for the caller (the show, and tools that prepare single pictures):
//   - Describe what to prepare for in a PreparationStage: its PreparationSettings (the stage's
//     size and colour, fitting, placement, back fill, caption, preview padding), plus the two
//     fields these operations keep between pictures, FittedRect and LastPicture. Keep one
//     PreparationStage for a run of pictures, or copy those two fields back after every call.
//   - LoadPictureFile(stage, picture, fileName) reads and prepares one picture. It decodes the
//     file by its format (decoded already fitted, or only the part a crop keeps, where the format
//     allows) and fits it to the stage; the fitted picture's extent becomes FittedRect. With a
//     back fill, or when a smaller picture is placed at random, the picture is then drawn at its
//     place on a stage-sized background; the caption is written onto it; the first picture is
//     kept as LastPicture; and, without a back fill, a picture smaller than the one before it (on
//     a preview, every picture) is padded in the stage's colour so that it covers what the
//     previous one showed, and becomes LastPicture. All of it runs
//     inside one guard that swallows every failure (missing or unreadable file, unknown
//     extension, corrupt data, a picture over the size limit of PictureDecoders.h, no font, no
//     memory). `picture` then holds what the last finished step left there: the previous picture
//     when the file cannot be read. Each step makes its result aside and only then replaces
//     `picture`, so a step never leaves it half done. It never throws; `failure`, when given,
//     receives why the file could not be read (empty when it was).
//   - The other operations are the single steps, exposed for the stage, the slideshow driver
//     (which loads the back fill picture with LoadGraphicFile) and tests; they throw on failure.
// W and H below are the stage's Width and Height, PW and PH the current picture's size; a ÷ b
// truncates toward zero. Main thread only, unless RandomState is set: placement then draws from
// that copy of the generator's state instead of the process-wide generator.
//
// Fitting (FitMode): 0 shrinks a picture larger than the stage to fit it, 2 scales every picture to
// fit, both keeping the aspect ratio with the other side truncated, computed exactly in integers
// (PH * W / PW); 1 keeps the size and crops to the stage, centred. Scaling is smooth (see
// PictureResampling.h). A JPEG that will be scaled is decoded at the strongest of libjpeg-turbo's
// 1/2, 1/4, 1/8 reductions that is still at least the fitted size and resampled row by row as it
// is decoded, so the prepared picture has exactly the size fitting the full picture gives; a JPEG
// that will be cropped is decoded only in the rows it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "picture/PictureDecoders.h"

namespace tavrel {

// Caption placements.
enum CaptionPlacement : std::uint8_t {
  NoCaption = 0,
  BelowPicture = 1,
  AbovePicture = 2,
  StageBottom = 3,
  StageTop = 4,
  AtCaptionXY = 5,
};

// What a picture is prepared for, one value: two records that compare equal prepare a file alike
// (given the same FittedRect, LastPicture and generator state, below). The show makes one from the
// settings and the stage's size, gives it the caption of each picture, and tells by == whether a
// picture prepared ahead of its turn is still the one it would prepare now.
struct PreparationSettings {
  std::int32_t Width = 100;
  std::int32_t Height = 100;
  Colour Color = 0;
  std::uint8_t FitMode = 0;      // 0 shrink to fit, 1 crop, 2 scale to fit
  bool RandomPlacement = false;  // place a smaller picture at random
  std::uint8_t BackFill = 0;     // 0 colour, 1 BackFillPicture tiled, 2 stretched
  // Never changed once made, so that preparations on other threads may share it; compared by
  // identity: a background picture read again is another one.
  std::shared_ptr<const Bitmap> BackFillPicture;
  std::string CaptionText;
  Font CaptionFont;
  std::uint8_t CaptionPosition = NoCaption;
  std::int32_t CaptionX = 0;
  std::int32_t CaptionY = 0;
  bool PreviewPadding = false;  // pad every picture to the stage size

  bool operator==(const PreparationSettings&) const = default;
};

// What the operations below work on: the settings, and what a run of pictures carries from one
// to the next.
struct PreparationStage : PreparationSettings {
  PreparationStage() = default;
  explicit PreparationStage(PreparationSettings settings) : PreparationSettings(std::move(settings)) {}

  // The generator state random placement draws from: null for the process-wide generator; a copy
  // of its state when the picture is prepared away from the main thread (see Random.h).
  std::uint32_t* RandomState = nullptr;

  // Kept from one picture to the next.
  Rect FittedRect{};                  // (0, 0, PW, PH) of the last fitted picture
  std::optional<Bitmap> LastPicture;  // the previous prepared picture, before its padding

  // Two stages are not compared: the settings' == would ignore what is kept between pictures.
  bool operator==(const PreparationStage&) const = delete;
};

// Reads and prepares a picture file; see the contract above. Never throws.
void LoadPictureFile(PreparationStage& stage, Bitmap& picture, const std::string& fileName,
                     std::string* failure = nullptr) noexcept;

// The same preparation for a file already in memory; `fileName` gives only the extension.
void LoadPictureBytes(PreparationStage& stage, Bitmap& picture, std::span<const std::uint8_t> bytes,
                      const std::string& fileName, std::string* failure = nullptr) noexcept;

// Reads a file into `holder` by the upper-cased extension of its name, with the decoder of its
// format's row in PictureFormats.h (a GIF's first image); an extension no row names is refused. GIF, PNG, WebP and HEIF
// are flattened onto the stage's Color. Every picture comes upright (PictureDecoders.h). `holder` is replaced only on
// success. Returns the picture's size. Throws PictureError naming the file.
PictureSize LoadGraphicFile(const PreparationStage& stage, Bitmap& holder, const std::string& fileName);

// Whether a picture file shows on `stage`, judged exactly as the show judges it: read and decoded
// for the stage (fitted as it is decoded where the format allows) within the stage's memory budget
// (PictureLimitsForStage). Empty when it shows; otherwise why not, naming the file. Never throws.
std::string PictureRefusalOnStage(const PreparationStage& stage, const std::string& fileName) noexcept;
// The same for a stage of width x height with the default preparation (shrink to fit).
std::string PictureRefusalOnStage(std::int32_t width, std::int32_t height, const std::string& fileName) noexcept;
// The same judgement from the file's header alone, where its format lets the header tell (HEIF:
// its boxes say what libheif and its decoder will allocate): empty when the header shows no reason
// to refuse it (its data may still turn out damaged), else why not. Nothing when the header cannot
// tell (the other formats): judge those with PictureRefusalOnStage.
std::optional<std::string> PictureRefusalFromHeader(const PreparationStage& stage,
                                                    const std::string& fileName) noexcept;

// What FitPicture does with a picture of the given size on this stage.
enum class FitAction { Keep, Stretch, Crop };
struct FitPlan {
  FitAction Action = FitAction::Keep;
  PictureSize Size;  // the fitted picture's size
  Rect Visible{};    // Crop: the part of the picture kept ...
  Point Place{};     // ... and where it goes on the W x H result
};
FitPlan PlanFit(const PreparationStage& stage, PictureSize picture);

void FitPicture(const PreparationStage& stage, Bitmap& picture);
void PlaceOnBackground(const PreparationStage& stage, Bitmap& picture);
void ComposeCaption(const PreparationStage& stage, Bitmap& picture);
// Writes CaptionText onto `canvas` (a W x H bitmap) at its placement, glyphs only.
void DrawCaption(const PreparationStage& stage, Bitmap& canvas);
// Where DrawCaption puts the top-left corner of text of this extent; nothing for no caption.
std::optional<Point> CaptionOrigin(const PreparationStage& stage, std::int32_t textWidth, std::int32_t textHeight);
void KeepLastPicture(PreparationStage& stage, const Bitmap& picture);
void CoverLastPicture(PreparationStage& stage, Bitmap& picture);

}  // namespace tavrel
