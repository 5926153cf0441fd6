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
                          const std::string& /*tempImageFile*/, std::string* failure) {
  // In memory only: an unscrambled copy on disk, however briefly, is the plain picture the
  // scrambling was meant to keep off the disk, and a killed show would leave it there.
  std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
  complementBytes(bytes);
  LoadPictureBytes(stage, picture, bytes, fileName, failure);
}

}  // namespace tavrel
