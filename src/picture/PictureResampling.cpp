#include "picture/PictureResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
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

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255)); }

void checkSize(std::int32_t w, std::int32_t h, const char* what) {
  if (w < 1 || h < 1)
    throw std::invalid_argument(std::string("RowResampler: the ") + what + " size must be at least 1x1");
}

}  // namespace

// One pixel as four floats (blue, green, red, unused), so each weighted step is one vector
// operation on any compiler setting (GCC and Clang vector extensions).
using Pixel = float __attribute__((vector_size(16)));
using PixelBytes = std::uint8_t __attribute__((vector_size(4)));

// Reads four bytes: the pixel and the next pixel's first byte, which lands in the unused lane.
Pixel loadPixel(const std::uint8_t* p) {
  PixelBytes b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, Pixel);
}
// For the last pixel of a row, where there is no fourth byte to read.
Pixel loadLastPixel(const std::uint8_t* p) {
  const PixelBytes b = {p[0], p[1], p[2], 0};
  return __builtin_convertvector(b, Pixel);
}

// Down first, as each row arrives: every source row is added, weighted, into the rows of sums of
// the target rows it counts for (one or two when shrinking, a few when enlarging). A target row
// whose last source row is in is resized across from its sums and written. So the work across,
// which takes a few pixels for each target pixel, is done once per target row, not per source row.
struct RowResampler::State {
  std::int32_t sourceWidth = 0, sourceHeight = 0;
  Taps across, down;
  Bitmap target;
  std::int32_t sumRows = 1;  // the most target rows one source row counts for
  std::vector<Pixel> sums;   // sumRows rows of sourceWidth sums, target row t in slot t % sumRows
  std::int32_t nextSource = 0, nextTarget = 0;

  Pixel* sumsOf(std::int32_t t) { return sums.data() + std::size_t(t % sumRows) * std::size_t(sourceWidth); }
  std::int32_t sourcesOf(std::int32_t t) const { return down.start[std::size_t(t) + 1] - down.start[std::size_t(t)]; }
  std::int32_t lastSourceOf(std::int32_t t) const { return down.first[std::size_t(t)] + sourcesOf(t) - 1; }

  void addWeighted(Pixel* sum, const std::uint8_t* row, float w, bool first) const {
    const std::int32_t last = sourceWidth - 1;
    if (first) {
      for (std::int32_t x = 0; x < last; ++x) sum[x] = w * loadPixel(row + 3 * std::size_t(x));
      sum[last] = w * loadLastPixel(row + 3 * std::size_t(last));
    } else {
      for (std::int32_t x = 0; x < last; ++x) sum[x] += w * loadPixel(row + 3 * std::size_t(x));
      sum[last] += w * loadLastPixel(row + 3 * std::size_t(last));
    }
  }

  void writeAcross(std::int32_t t) {
    const Pixel* in0 = sumsOf(t);
    std::uint8_t* out = target.row(t);
    for (std::int32_t x = 0; x < target.width(); ++x, out += 3) {
      const std::int32_t b = across.start[std::size_t(x)], e = across.start[std::size_t(x) + 1];
      const Pixel* in = in0 + across.first[std::size_t(x)];
      Pixel sum = across.weights[std::size_t(b)] * in[0];
      for (std::int32_t k = b + 1; k < e; ++k) sum += across.weights[std::size_t(k)] * in[k - b];
      out[0] = toByte(sum[0]);
      out[1] = toByte(sum[1]);
      out[2] = toByte(sum[2]);
    }
  }
};

RowResampler::RowResampler(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width,
                           std::int32_t height) {
  checkSize(sourceWidth, sourceHeight, "source");
  checkSize(width, height, "target");
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.sourceWidth = sourceWidth;
  s.sourceHeight = sourceHeight;
  s.across = tapsFor(sourceWidth, width);
  s.down = tapsFor(sourceHeight, height);
  s.target = Bitmap(width, height);
  // Target rows that count a source row are consecutive; count the longest such run.
  std::vector<std::int32_t> counts(std::size_t(sourceHeight), 0);
  for (std::int32_t t = 0; t < height; ++t) {
    for (std::int32_t j = s.down.first[std::size_t(t)]; j <= s.lastSourceOf(t); ++j) {
      s.sumRows = std::max(s.sumRows, ++counts[std::size_t(j)]);
    }
  }
  s.sums.resize(std::size_t(s.sumRows) * std::size_t(sourceWidth));
}

RowResampler::~RowResampler() = default;

std::int32_t RowResampler::rowsAdded() const { return state_->nextSource; }

void RowResampler::addRow(const std::uint8_t* row) {
  State& s = *state_;
  if (s.nextSource >= s.sourceHeight) return;
  const std::int32_t j = s.nextSource++;
  for (std::int32_t t = s.nextTarget; t < s.target.height() && s.down.first[std::size_t(t)] <= j; ++t) {
    const std::int32_t k = j - s.down.first[std::size_t(t)];
    if (k >= s.sourcesOf(t)) continue;
    s.addWeighted(s.sumsOf(t), row, s.down.weights[std::size_t(s.down.start[std::size_t(t)] + k)], k == 0);
  }
  while (s.nextTarget < s.target.height() && s.lastSourceOf(s.nextTarget) <= j) s.writeAcross(s.nextTarget++);
}

Bitmap RowResampler::take() {
  if (state_->nextSource < state_->sourceHeight) throw std::logic_error("RowResampler: not all source rows were added");
  return std::move(state_->target);
}

Bitmap ResampleBitmap(const Bitmap& source, std::int32_t width, std::int32_t height) {
  if (source.isEmpty()) throw std::invalid_argument("ResampleBitmap: the source bitmap is empty");
  if (width < 1 || height < 1) throw std::invalid_argument("ResampleBitmap: the target size must be at least 1x1");
  if (width == source.width() && height == source.height()) return source.clone();
  RowResampler resampler(source.width(), source.height(), width, height);
  for (std::int32_t y = 0; y < source.height(); ++y) resampler.addRow(source.row(y));
  return resampler.take();
}

}  // namespace tavrel
