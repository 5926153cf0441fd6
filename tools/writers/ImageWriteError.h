// The error the image writers (PngWriter.h, GifWriter.h, BmpWriter.h) throw: the message names the file and
// what went wrong with it.
#pragma once

#include <stdexcept>

namespace tavrel {

class ImageWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrel
