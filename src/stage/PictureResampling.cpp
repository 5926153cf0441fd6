#include "stage/PictureResampling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tavrel {
namespace {

// For each target index along one direction: which source indices it takes and with what weight.
struct Taps {
  std::vector<std::int32_t> first;  // first source index
  std::vector<std::int32_t> start;  // where its weights begin in `weights`; start[i + 1] ends them
  std::vector<float> weights;
};

// Shrinking: target pixel i covers source span [i * s / d, (i + 1) * s / d). Counted in units of
// 1 / d source pixels everything is a whole number: the span is [i * s, (i + 1) * s) and source
// pixel j covers [j * d, (j + 1) * d).
Taps areaTaps(std::int32_t s, std::int32_t d) {
  Taps t;
  t.first.resize(std::size_t(d));
  t.start.resize(std::size_t(d) + 1);
  for (std::int64_t i = 0; i < d; ++i) {
    const std::int64_t lo = i * s, hi = (i + 1) * s;
    const std::int64_t firstSource = lo / d, lastSource = (hi - 1) / d;
    t.first[std::size_t(i)] = static_cast<std::int32_t>(firstSource);
    t.start[std::size_t(i)] = static_cast<std::int32_t>(t.weights.size());
    for (std::int64_t j = firstSource; j <= lastSource; ++j) {
      const std::int64_t overlap = std::min(hi, (j + 1) * d) - std::max(lo, j * d);
      t.weights.push_back(float(double(overlap) / double(s)));
    }
  }
  t.start[std::size_t(d)] = static_cast<std::int32_t>(t.weights.size());
  return t;
}

// Enlarging (or keeping): the centre of target pixel i lies at source position
// (i + 1/2) * s / d - 1/2, between two source centres; the weights split by distance.
Taps linearTaps(std::int32_t s, std::int32_t d) {
  Taps t;
  t.first.resize(std::size_t(d));
  t.start.resize(std::size_t(d) + 1);
  for (std::int32_t i = 0; i < d; ++i) {
    const double centre = (double(i) + 0.5) * double(s) / double(d) - 0.5;
    std::int32_t j = static_cast<std::int32_t>(std::floor(centre));
    double f = centre - j;
    if (centre <= 0) j = 0, f = 0;
    if (j >= s - 1) j = s - 1, f = 0;
    t.first[std::size_t(i)] = j;
    t.start[std::size_t(i)] = static_cast<std::int32_t>(t.weights.size());
    t.weights.push_back(float(1.0 - f));
    if (f > 0) t.weights.push_back(float(f));
  }
  t.start[std::size_t(d)] = static_cast<std::int32_t>(t.weights.size());
  return t;
}

Taps tapsFor(std::int32_t source, std::int32_t target) {
  return target < source ? areaTaps(source, target) : linearTaps(source, target);
}

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
}

}  // namespace

Bitmap ResampleBitmap(const Bitmap& source, std::int32_t width, std::int32_t height) {
  if (source.isEmpty()) throw std::invalid_argument("ResampleBitmap: the source bitmap is empty");
  if (width < 1 || height < 1) throw std::invalid_argument("ResampleBitmap: the target size must be at least 1x1");
  if (width == source.width() && height == source.height()) return source.clone();

  Bitmap target(width, height);
  const Taps across = tapsFor(source.width(), width);
  const Taps down = tapsFor(source.height(), height);
  const std::size_t rowValues = std::size_t(source.width()) * 3;
  std::vector<float> column(rowValues);  // the source rows of one target row, mixed

  for (std::int32_t y = 0; y < height; ++y) {
    // Down first: mix the source rows this target row covers into one row of source width.
    const std::int32_t tapsBegin = down.start[std::size_t(y)], tapsEnd = down.start[std::size_t(y) + 1];
    std::fill(column.begin(), column.end(), 0.0f);
    for (std::int32_t k = tapsBegin; k < tapsEnd; ++k) {
      const float w = down.weights[std::size_t(k)];
      const std::uint8_t* in = source.row(down.first[std::size_t(y)] + (k - tapsBegin));
      float* acc = column.data();
      for (std::size_t v = 0; v < rowValues; ++v) acc[v] += w * float(in[v]);
    }
    // Then across.
    std::uint8_t* out = target.row(y);
    for (std::int32_t x = 0; x < width; ++x, out += 3) {
      const std::int32_t b = across.start[std::size_t(x)], e = across.start[std::size_t(x) + 1];
      const float* in = column.data() + std::size_t(across.first[std::size_t(x)]) * 3;
      float blue = 0, green = 0, red = 0;
      for (std::int32_t k = b; k < e; ++k, in += 3) {
        const float w = across.weights[std::size_t(k)];
        blue += w * in[0];
        green += w * in[1];
        red += w * in[2];
      }
      out[0] = toByte(blue);
      out[1] = toByte(green);
      out[2] = toByte(red);
    }
  }
  return target;
}

}  // namespace tavrel
