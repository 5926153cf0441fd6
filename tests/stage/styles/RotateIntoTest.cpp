#include "stage/styles/RotateInto.h"

#include "stage/styles/RotateSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TestPictures.h"

namespace tavrel {
namespace {

using testing::Patterned;

// The copy loops of the inner runs: the scalar one always, the vector one where the machine
// has it. Each must give the formula's frame.
struct Kernel {
  const char* name;
  rotate::RunCopier copier;
};
std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels{{"scalar", rotate::CopyInnerRun}};
  if (rotate::HasAvx2Runs()) kernels.push_back({"avx2", rotate::CopyInnerRunAvx2});
  return kernels;
}

// The turn written straight from its definition: two products per coordinate, each rounded
// to the nearest integer with halves to even.
Bitmap TurnedByFormula(const Bitmap& start, const Bitmap& picture, std::int64_t cx, std::int64_t cy, double angle) {
  Bitmap frame = start.clone();
  const double c = std::cos(angle), s = std::sin(angle);
  for (std::int32_t y = 0; y < frame.height(); ++y) {
    for (std::int32_t x = 0; x < frame.width(); ++x) {
      const double dx = double(x - cx), dy = double(y - cy);
      const double px = dx * c, py = dy * s, qx = dx * s, qy = dy * c;
      const std::int64_t sx = std::int64_t(std::nearbyint(px - py)) + cx;
      const std::int64_t sy = std::int64_t(std::nearbyint(qx + qy)) + cy;
      if (sx >= 0 && sx < picture.width() && sy >= 0 && sy < picture.height())
        frame.setPixel(x, y, picture.pixel(std::int32_t(sx), std::int32_t(sy)));
    }
  }
  return frame;
}

struct Size {
  std::int32_t w, h;
};
struct Pivot {
  std::int32_t cx, cy;
};

std::vector<Pivot> PivotsFor(Size z) {
  return {{-1, -1}, {-1, z.h}, {z.w, -1}, {z.w, z.h}, {z.w / 2, z.h / 2}, {z.w / 3, 2 * z.h / 3}};
}

// The style's angles (a quarter turn down to none in hundredths), a few of the angles whose
// sine or cosine is a half or 1/sqrt(2), where sums land next to halves, and turns of any sign.
std::vector<double> Angles() {
  std::vector<double> angles;
  for (int p = 0; p <= 100; ++p) angles.push_back((100 - p) * std::numbers::pi / 200);
  for (double a : {std::numbers::pi / 6, std::numbers::pi / 3, std::numbers::pi / 4, -std::numbers::pi / 6,
                   2 * std::numbers::pi / 3, std::numbers::pi, 1.0, -2.5, 7.3})
    angles.push_back(a);
  return angles;
}

TEST(RotateInto, MatchesTheTwoProductFormulaForManySizesPivotsAndAngles) {
  const std::vector<Size> sizes{{1, 1}, {2, 3}, {17, 9}, {9, 17}, {64, 48}, {101, 37}, {160, 120}};
  for (const Size z : sizes) {
    const Bitmap start = Patterned(z.w, z.h, 1), picture = Patterned(z.w, z.h, 2);
    for (const Pivot pv : PivotsFor(z)) {
      for (const double angle : Angles()) {
        const Bitmap expected = TurnedByFormula(start, picture, pv.cx, pv.cy, angle);
        for (const Kernel& k : Kernels()) {
          Bitmap screen = start.clone();
          rotate::RotateIntoWith(k.copier, screen, picture, pv.cx, pv.cy, angle);
          ASSERT_TRUE(screen == expected)
              << k.name << " " << z.w << "x" << z.h << " pivot " << pv.cx << "," << pv.cy << " angle " << angle;
        }
      }
    }
  }
}

// At a sixth of a half turn the sine is a hair below 1/2, so on the pivot's row the sums fall
// a hair below odd halves: exactly where a stepped sum could round the other way.
TEST(RotateInto, AgreesWithTheFormulaWhereSumsLieNextToHalves) {
  const double angle = std::numbers::pi / 6;
  const std::int32_t w = 400, h = 300, cx = 200, cy = 150;
  int nearHalves = 0;
  const double s = std::sin(angle);
  for (std::int32_t x = 0; x < w; ++x) {
    const double v = double(x - cx) * s;
    if (std::abs(v - std::floor(v) - 0.5) < 1e-9) ++nearHalves;
  }
  ASSERT_GT(nearHalves, 100) << "the case must hold sums next to halves";
  const Bitmap start = Patterned(w, h, 3), picture = Patterned(w, h, 4);
  const Bitmap expected = TurnedByFormula(start, picture, cx, cy, angle);
  for (const Kernel& k : Kernels()) {
    Bitmap screen = start.clone();
    rotate::RotateIntoWith(k.copier, screen, picture, cx, cy, angle);
    EXPECT_TRUE(screen == expected) << k.name;
  }
}

TEST(RotateInto, MatchesTheFormulaOnTheStylesSizesAtSomeProgressValues) {
  for (const Size z : {Size{1024, 768}, Size{600, 800}}) {
    const Bitmap start = Patterned(z.w, z.h, 5), picture = Patterned(z.w, z.h, 6);
    for (const int p : {1, 37, 50, 99}) {
      const double angle = (100 - p) * std::numbers::pi / 200;
      for (const Pivot pv : PivotsFor(z)) {
        const Bitmap expected = TurnedByFormula(start, picture, pv.cx, pv.cy, angle);
        for (const Kernel& k : Kernels()) {
          Bitmap screen = start.clone();
          rotate::RotateIntoWith(k.copier, screen, picture, pv.cx, pv.cy, angle);
          ASSERT_TRUE(screen == expected)
              << k.name << " " << z.w << "x" << z.h << " p " << p << " pivot " << pv.cx << "," << pv.cy;
        }
      }
    }
  }
}

// A pivot far away takes the unstepped path; it must give the same answers.
TEST(RotateInto, MatchesTheFormulaForAFarPivot) {
  const Bitmap start = Patterned(50, 40, 7), picture = Patterned(50, 40, 8);
  for (const Pivot pv : {Pivot{300000, 20}, Pivot{10, -400000}, Pivot{-2000000000, 2000000000}}) {
    for (const double angle : {0.0, 1e-7, -1e-6, std::numbers::pi}) {
      Bitmap screen = start.clone();
      RotateInto(screen, picture, pv.cx, pv.cy, angle);
      ASSERT_TRUE(screen == TurnedByFormula(start, picture, pv.cx, pv.cy, angle)) << pv.cx << "," << pv.cy;
    }
  }
}

TEST(RotateInto, NoTurnCopiesThePictureAndAQuarterTurnAboutACornerShowsNothing) {
  const std::int32_t w = 33, h = 21;
  const Bitmap start = Patterned(w, h, 9), picture = Patterned(w, h, 10);
  for (const Pivot pv : {Pivot{-1, -1}, Pivot{-1, h}, Pivot{w, -1}, Pivot{w, h}}) {
    Bitmap upright = start.clone();
    RotateInto(upright, picture, pv.cx, pv.cy, 0.0);
    EXPECT_TRUE(upright == picture) << pv.cx << "," << pv.cy;
    Bitmap away = start.clone();
    RotateInto(away, picture, pv.cx, pv.cy, std::numbers::pi / 2);
    EXPECT_TRUE(away == start) << pv.cx << "," << pv.cy;
  }
}

TEST(RotateInto, ANonFiniteAngleLeavesTheTargetAlone) {
  const Bitmap start = Patterned(12, 7, 11), picture = Patterned(12, 7, 12);
  for (const double angle : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    Bitmap screen = start.clone();
    RotateInto(screen, picture, -1, -1, angle);
    EXPECT_TRUE(screen == start);
  }
}

TEST(RotateInto, ReadsOnlyInsideASmallerSource) {
  const Bitmap start = Patterned(30, 20, 13), picture = Patterned(11, 7, 14);
  Bitmap screen = start.clone();
  RotateInto(screen, picture, 5, 5, 0.3);
  EXPECT_TRUE(screen == TurnedByFormula(start, picture, 5, 5, 0.3));
}

}  // namespace
}  // namespace tavrel
