// The stage's picture loading: reading a picture file into the stage's `Picture` and preparing
// it for the show, over the stage's own fields (size, colour, fitting, back fill, caption,
// padding, FittedRect and LastPicture).
//
// These are the stage operations LoadPictureFile and LoadScrambledPicture and the helper
// LoadGraphicFile; the preparation steps themselves are in PicturePreparation.h. Like them,
// LoadPictureFile never fails to its caller: a picture that cannot be read leaves `Picture` as it
// was. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/PictureHolder.h"
#include "stage/PicturePreparation.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {

// Reads and prepares `fileName` into the stage's Picture. Never throws.
void LoadPictureFile(TTavrelscreen& stage, const std::string& fileName) noexcept;

// Unscrambles `fileName` through `tempImageFile` + its extension and prepares it. A failure to
// read the scrambled file throws PictureError; everything after is swallowed.
void LoadScrambledPicture(TTavrelscreen& stage, const std::string& fileName, const std::string& tempImageFile);

// Preparing away from the stage (on another thread, or ahead of time): a copy of everything
// preparation reads from the stage, LastPicture included, so the stage itself is not touched
// until the result is handed back.
PreparationStage PreparationInputs(const TTavrelscreen& stage);
// The same without LastPicture, whose pixels preparation never reads (only its size, below).
PreparationStage PreparationFields(const TTavrelscreen& stage);
// The size of the stage's LastPicture, none when it has none.
std::optional<Rect> LastPictureRect(const TTavrelscreen& stage);
// Whether a picture prepared from `fields` and a LastPicture of `lastPicture`'s size is the one
// the stage would prepare now: the same size, colour, fitting, placement, back fill, caption,
// padding, FittedRect and LastPicture size.
bool PreparesAlike(const PreparationStage& fields, std::optional<Rect> lastPicture, const TTavrelscreen& stage);
// Hands a prepared picture to the stage: its Picture (which reports the change), FittedRect and
// LastPicture, as LoadPictureFile leaves them.
void TakePreparedPicture(TTavrelscreen& stage, PreparationStage& prepared, Bitmap picture);

// Reads a picture file into `holder` (the stage's Picture or its BackFillPicture), flattened onto
// the stage's colour where it has transparency. Throws PictureError on failure; `holder` is then
// unchanged.
void LoadGraphicFile(TTavrelscreen& stage, PictureHolder& holder, const std::string& fileName);

}  // namespace tavrel
