#include "stage/ScrambledPicture.h"

#include <cstdint>
#include <span>
#include <vector>

#include "picture/PictureDecoders.h"
#include "platform/system/TempFile.h"

namespace tavrel {
namespace {

void complementBytes(std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
}

}  // namespace

bool ComplementFile(const std::string& source, const std::string& target) {
  std::vector<std::uint8_t> bytes = ReadPictureFile(source);
  complementBytes(bytes);
  return WriteNewFile(target, bytes);
}

void LoadScrambledPicture(PreparationStage& stage, Bitmap& picture, const std::string& fileName,
                          const std::string& tempImageFile) {
  std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
  complementBytes(bytes);
  const std::string temporary = tempImageFile + [&] {
    // The extension as it is written, from the last dot of the name; "\" and ":" end a folder
    // or drive in a listed path as "/" does.
    const std::size_t slash = fileName.find_last_of("/\\:"), dot = fileName.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : fileName.substr(dot);
  }();
  if (WriteNewFile(temporary, bytes)) {
    LoadPictureFile(stage, picture, temporary);
    RemoveFile(temporary);  // ours: WriteNewFile made it new
    return;
  }
  LoadPictureBytes(stage, picture, bytes, fileName);
}

}  // namespace tavrel
