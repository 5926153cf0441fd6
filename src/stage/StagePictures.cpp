#include "stage/StagePictures.h"

#include <optional>
#include <utility>

#include "stage/PicturePreparation.h"
#include "stage/ScrambledPicture.h"

namespace tavrel {

namespace {

// The preparation's view of the stage. LastPicture's bitmap is moved in and back out again, so a
// 4K picture is never copied just to be looked at.
PreparationStage Describe(TTavrelscreen& stage) {
  PreparationStage p;
  p.Width = stage.Width();
  p.Height = stage.Height();
  p.Color = stage.Color();
  p.FitMode = stage.FitMode;
  p.RandomPlacement = stage.RandomPlacement;
  p.BackFill = stage.BackFill;
  p.BackFillPicture =
      stage.BackFillPicture && stage.BackFillPicture->HasGraphic() ? &stage.BackFillPicture->Graphic() : nullptr;
  p.CaptionText = stage.CaptionText;
  p.CaptionFont = stage.CaptionFont;
  p.CaptionPosition = stage.CaptionPosition;
  p.CaptionX = stage.CaptionX;
  p.CaptionY = stage.CaptionY;
  p.PreviewPadding = stage.PreviewPadding;
  p.FittedRect = stage.FittedRect;
  if (stage.LastPicture) p.LastPicture = stage.LastPicture->TakeGraphic();
  return p;
}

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

void LoadScrambledPicture(TTavrelscreen& stage, const std::string& fileName, const std::string& tempImageFile) {
  PrepareStagePicture(stage, [&](PreparationStage& p, Bitmap& picture) {
    tavrel::LoadScrambledPicture(p, picture, fileName, tempImageFile);
  });
}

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
