#include "platform/system/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

WholeFile Refused(std::string why) { return WholeFile{{}, std::move(why)}; }

std::string TooLarge(std::uint64_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO that no one writes must not hang the caller in open().
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    const int error = errno;
    WholeFile refused = Refused(std::strerror(error));
    refused.Missing = error == ENOENT;
    return refused;
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return Refused(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refused("not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) return Refused(TooLarge(maxBytes));

  // The size read above fills the buffer in one go; the file ends where a read gives nothing.
  WholeFile whole;
  whole.Bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  auto readInto = [&](std::uint8_t* into, std::size_t room) -> ssize_t {
    for (;;) {
      const ssize_t n = read(file.get(), into, room);
      if (n >= 0 || errno != EINTR) return n;
    }
  };
  while (done < whole.Bytes.size()) {
    const ssize_t n = readInto(whole.Bytes.data() + done, whole.Bytes.size() - done);
    if (n < 0) return Refused(std::strerror(errno));
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(n);
  }
  if (done == whole.Bytes.size()) {
    // The file may have grown since fstat: what follows is read too, up to the limit.
    std::uint8_t more[65536];
    for (;;) {
      const ssize_t n = readInto(more, sizeof more);
      if (n < 0) return Refused(std::strerror(errno));
      if (n == 0) break;
      whole.Bytes.insert(whole.Bytes.end(), more, more + n);
      if (whole.Bytes.size() > maxBytes) return Refused(TooLarge(maxBytes));
    }
    done = whole.Bytes.size();
  }
  whole.Bytes.resize(done);
  return whole;
}

}  // namespace tavrel
