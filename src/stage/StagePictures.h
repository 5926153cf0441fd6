// The stage's picture loading: reading a picture file into the stage's `Picture` and preparing
// it for the show, over the stage's own fields (size, colour, fitting, back fill, caption,
// padding, FittedRect and LastPicture).
//
// These are the stage operations LoadPictureFile and LoadScrambledPicture and the helper
// LoadGraphicFile; the preparation steps themselves are in PicturePreparation.h. Like them,
// LoadPictureFile never fails to its caller: a picture that cannot be read leaves `Picture` as it
// was. Main thread only.
#pragma once

#include <string>

#include "platform/graphics/PictureHolder.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {

// Reads and prepares `fileName` into the stage's Picture. Never throws.
void LoadPictureFile(TTavrelscreen& stage, const std::string& fileName) noexcept;

// Unscrambles `fileName` through `tempImageFile` + its extension and prepares it. A failure to
// read the scrambled file throws PictureError; everything after is swallowed.
void LoadScrambledPicture(TTavrelscreen& stage, const std::string& fileName, const std::string& tempImageFile);

// Reads a picture file into `holder` (the stage's Picture or its BackFillPicture), flattened onto
// the stage's colour where it has transparency. Throws PictureError on failure; `holder` is then
// unchanged.
void LoadGraphicFile(TTavrelscreen& stage, PictureHolder& holder, const std::string& fileName);

}  // namespace tavrel
