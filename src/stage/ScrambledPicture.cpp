#include "stage/ScrambledPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/PictureDecoders.h"

namespace tavrel {
namespace {

void complementBytes(std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
}

// Creates `path` new (O_EXCL: an existing file or link of that name is left alone; O_NOFOLLOW
// for good measure) and writes all of `bytes`. A partly written file is removed again.
bool writeNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (done == bytes.size() && closed) return true;
  ::unlink(path.c_str());
  return false;
}

}  // namespace

bool ComplementFile(const std::string& source, const std::string& target) {
  std::vector<std::uint8_t> bytes = ReadPictureFile(source);
  complementBytes(bytes);
  return writeNewFile(target, bytes);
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
  if (writeNewFile(temporary, bytes)) {
    LoadPictureFile(stage, picture, temporary);
    ::unlink(temporary.c_str());  // ours: made above with O_EXCL
    return;
  }
  LoadPictureBytes(stage, picture, bytes, fileName);
}

}  // namespace tavrel
