// Scrambled picture files: every byte of the picture file replaced by its complement (255 - b),
// same length, same name and extension as the plain file.
//
// LoadScrambledPicture unscrambles the picture in memory and prepares it from there, the
// extension of the scrambled file's name choosing the format: no unscrambled copy ever reaches
// the disk. The settings record still names the temporary file (TempImageFile), and the call
// still takes it, but nothing is written there or removed from there.
//
// ComplementFile writes an unscrambled copy on request (tools); it makes its target safely:
// created new, never through an existing file or a symbolic link, readable by its owner only.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "stage/PicturePreparation.h"

namespace tavrel {

// Writes the byte-wise complement of `source` to `target`, which must not exist yet. A failure to
// read `source` throws PictureError; a failure to write is ignored (a partly written target is
// removed). Returns whether the target was written completely.
bool ComplementFile(const std::string& source, const std::string& target);

// Unscrambles `fileName` and prepares it as LoadPictureFile does. A failure to read the
// scrambled file throws PictureError to the caller (which swallows it); everything after that is
// swallowed here, leaving `picture` as LoadPictureFile would.
void LoadScrambledPicture(PreparationStage& stage, Bitmap& picture, const std::string& fileName,
                          const std::string& tempImageFile, std::string* failure = nullptr);

}  // namespace tavrel
