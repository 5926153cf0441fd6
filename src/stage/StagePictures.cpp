/*
 * Connects the stage object to picture preparation. The stage's fields are copied into a
 * PreparationStage, preparation reworks a picture against it, and FittedRect, LastPicture and the
 * picture are then written back. In-place loads take the picture and LastPicture out and put them
 * back instead of copying them. PreparationInputs instead clones LastPicture, so the stage is
 * untouched until TakePreparedPicture. PreparesAlike tells whether such a result still matches the
 * stage.
 */
#include "stage/StagePictures.h"

#include <optional>
#include <utility>

#include "stage/PicturePreparation.h"
#include "stage/ScrambledPicture.h"

namespace tavrel {

namespace {

// The preparation's view of the stage, LastPicture aside.
PreparationStage FieldsOf(const TTavrelscreen& stage) {
  PreparationStage p;
  p.Width = stage.Width();
  p.Height = stage.Height();
  p.Color = stage.Color();
  p.FitMode = stage.FitMode;
  p.RandomPlacement = stage.RandomPlacement;
  p.BackFill = stage.BackFill;
  // Points at the graphic in the stage's holder rather than copying it, or is null when there is
  // none; PreparesAlike compares this address.
  p.BackFillPicture =
      stage.BackFillPicture && stage.BackFillPicture->HasGraphic() ? &stage.BackFillPicture->Graphic() : nullptr;
  p.CaptionText = stage.CaptionText;
  p.CaptionFont = stage.CaptionFont;
  p.CaptionPosition = stage.CaptionPosition;
  p.CaptionX = stage.CaptionX;
  p.CaptionY = stage.CaptionY;
  p.PreviewPadding = stage.PreviewPadding;
  p.FittedRect = stage.FittedRect;
  return p;
}

// LastPicture's bitmap is moved in and back out again, so a 4K picture is never copied just to be
// looked at.
PreparationStage Describe(TTavrelscreen& stage) {
  PreparationStage p = FieldsOf(stage);
  if (stage.LastPicture) p.LastPicture = stage.LastPicture->TakeGraphic();
  return p;
}

// FittedRect is always written back, LastPicture only when preparation left one, with the holder
// created on first use.
void Remember(TTavrelscreen& stage, PreparationStage& p) {
  stage.FittedRect = p.FittedRect;
  if (p.LastPicture) {
    if (!stage.LastPicture) stage.LastPicture = std::make_unique<PictureHolder>();
    stage.LastPicture->SetGraphic(std::move(*p.LastPicture));
  }
}

// Runs one preparation over the stage's picture: takes the graphic out, lets `prepare` rework
// it, and gives the result back (the holder then reports the change once).
template <class Prepare>
void PrepareStagePicture(TTavrelscreen& stage, Prepare&& prepare) {
  PreparationStage p = Describe(stage);
  Bitmap picture = stage.Picture().TakeGraphic();
  // The guard's destructor runs both on normal return and when prepare throws, so the stage always
  // gets its picture and LastPicture back. Remember runs first, so FittedRect and LastPicture are
  // in place when SetGraphic makes the holder report the change.
  struct GiveBack {
    TTavrelscreen& stage;
    PreparationStage& p;
    Bitmap& picture;
    ~GiveBack() {
      Remember(stage, p);
      stage.Picture().SetGraphic(std::move(picture));
    }
  } giveBack{stage, p, picture};
  prepare(p, picture);
}

}  // namespace

void LoadPictureFile(TTavrelscreen& stage, const std::string& fileName) noexcept {
  try {
    PrepareStagePicture(stage,
                        [&](PreparationStage& p, Bitmap& picture) { tavrel::LoadPictureFile(p, picture, fileName); });
  } catch (...) {
    // Preparation swallows its own failures; this only guards the hand-over (out of memory).
  }
}

// Unlike LoadPictureFile, this lets a PictureError from reading the scrambled file reach the
// caller, but only after the guard has handed the picture back.
void LoadScrambledPicture(TTavrelscreen& stage, const std::string& fileName, const std::string& tempImageFile) {
  PrepareStagePicture(stage, [&](PreparationStage& p, Bitmap& picture) {
    tavrel::LoadScrambledPicture(p, picture, fileName, tempImageFile);
  });
}

// Clones LastPicture's pixels instead of taking them, so the stage keeps its own at the cost of a
// full picture copy.
PreparationStage PreparationInputs(const TTavrelscreen& stage) {
  PreparationStage p = FieldsOf(stage);
  if (stage.LastPicture && stage.LastPicture->HasGraphic()) p.LastPicture = stage.LastPicture->Graphic().clone();
  return p;
}

PreparationStage PreparationFields(const TTavrelscreen& stage) { return FieldsOf(stage); }

std::optional<Rect> LastPictureRect(const TTavrelscreen& stage) {
  if (!stage.LastPicture || !stage.LastPicture->HasGraphic()) return std::nullopt;
  return stage.LastPicture->Graphic().rect();
}

// LastPicture is compared only by its rectangle, so a different picture of the same size still
// counts as alike.
bool PreparesAlike(const PreparationStage& fields, std::optional<Rect> lastPicture, const TTavrelscreen& stage) {
  const PreparationStage now = FieldsOf(stage);
  return fields.Width == now.Width && fields.Height == now.Height && fields.Color == now.Color &&
         fields.FitMode == now.FitMode && fields.RandomPlacement == now.RandomPlacement &&
         fields.BackFill == now.BackFill && fields.BackFillPicture == now.BackFillPicture &&
         fields.CaptionText == now.CaptionText && fields.CaptionFont == now.CaptionFont &&
         fields.CaptionPosition == now.CaptionPosition && fields.CaptionX == now.CaptionX &&
         fields.CaptionY == now.CaptionY && fields.PreviewPadding == now.PreviewPadding &&
         fields.FittedRect == now.FittedRect && lastPicture == LastPictureRect(stage);
}

// Same order as the guard: the fields first, then the picture, whose change report comes last.
void TakePreparedPicture(TTavrelscreen& stage, PreparationStage& prepared, Bitmap picture) {
  Remember(stage, prepared);
  stage.Picture().SetGraphic(std::move(picture));
}

// Only size and colour are set; the other fields keep their defaults, and the stage's FittedRect
// and LastPicture are neither read nor written. The holder is set only after loading returns, so a
// throw leaves it as it was.
void LoadGraphicFile(TTavrelscreen& stage, PictureHolder& holder, const std::string& fileName) {
  PreparationStage p;
  p.Width = stage.Width();
  p.Height = stage.Height();
  p.Color = stage.Color();
  Bitmap graphic;
  tavrel::LoadGraphicFile(p, graphic, fileName);
  holder.SetGraphic(std::move(graphic));
}

}  // namespace tavrel
