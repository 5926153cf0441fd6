// Scrambled picture files: every byte of the picture file replaced by its complement (255 - b),
// same length, same name and extension as the plain file.
//
// LoadScrambledPicture unscrambles into the temporary file TempImageFile + the file's extension
// ("tempimagefile.jpg" in the program's folder), loads that with LoadPictureFile and removes it.
// The temporary file is made safely: created new (never through an existing file or a symbolic
// link, never replacing another file), readable by its owner only, and removed afterwards only if
// this call created it. When it cannot be made (a folder the user may not write, a file of that
// name already there, a full disk) the picture is unscrambled in memory and prepared from there,
// so scrambled pictures still show; nothing is written then.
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
                          const std::string& tempImageFile);

}  // namespace tavrel
