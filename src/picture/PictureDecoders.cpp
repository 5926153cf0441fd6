#include "picture/PictureDecoders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/system/FileSystem.h"

namespace tavrel {

void CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string_view what) {
  if (width <= 0 || height <= 0) {
    throw PictureError(std::string(what) + " picture has no pixels (" + std::to_string(width) + "x" +
                       std::to_string(height) + ")");
  }
  if (width > limits.MaxSide || height > limits.MaxSide || width * height > limits.MaxPixels) {
    throw PictureError(std::string(what) + " picture of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels is larger than the " + std::to_string(limits.MaxPixels) + "-pixel limit");
  }
}

void BlendOver(const std::uint8_t* bgra, Bitmap& picture, Colour background) {
  const unsigned under[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    std::uint8_t* out = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, bgra += 4, out += 3) {
      const unsigned alpha = bgra[3];
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((bgra[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
  }
}

std::string UpperCaseExtension(std::string_view fileName) {
  // Listed paths are written the Windows way, so "\" and ":" end a folder or drive as "/" does.
  const std::size_t slash = fileName.find_last_of("/\\:");
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(fileName.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::optional<PictureFormat> PictureFormatOf(std::string_view ext) {
  static constexpr std::array<std::pair<std::string_view, PictureFormat>, 8> formats{{
      {".JPG", PictureFormat::Jpeg},
      {".JPEG", PictureFormat::Jpeg},
      {".GIF", PictureFormat::Gif},
      {".BMP", PictureFormat::Bmp},
      {".PNG", PictureFormat::Png},
      {".WEBP", PictureFormat::Webp},
      {".HEIC", PictureFormat::Heif},
      {".HEIF", PictureFormat::Heif},
  }};
  for (const auto& [name, format] : formats) {
    if (name == ext) return format;
  }
  return std::nullopt;
}

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void failRead(const std::string& fileName, const std::string& what) {
  throw PictureError("cannot read picture file \"" + fileName + "\": " + what);
}

}  // namespace

std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName) {
  // O_NONBLOCK: a FIFO named like a picture must not hang the show in open().
  FileDescriptor file(::open(SystemPath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) failRead(fileName, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) failRead(fileName, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) failRead(fileName, "not a regular file");
  if (info.st_size > MaxPictureFileBytes) {
    failRead(fileName, "larger than " + std::to_string(MaxPictureFileBytes) + " bytes");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failRead(fileName, std::strerror(errno));
    }
    if (n == 0) break;  // the file shrank while we read it: the decoder sees truncated data
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void LoadJpegBitmap(Bitmap& bitmap, const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
  try {
    bitmap = DecodeJpegPicture(bytes).Pixels;
  } catch (const PictureError& e) {
    throw PictureError("\"" + fileName + "\": " + e.what());
  }
}

void LoadGifBitmap(Bitmap& bitmap, const std::string& fileName, Colour background) {
  const std::vector<std::uint8_t> bytes = ReadPictureFile(fileName);
  try {
    bitmap = DecodeGifPicture(bytes, background);
  } catch (const PictureError& e) {
    throw PictureError("\"" + fileName + "\": " + e.what());
  }
}

}  // namespace tavrel
