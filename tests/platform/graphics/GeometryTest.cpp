#include "platform/graphics/Geometry.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// A rectangle's sides are told as they are, even when it is turned inside out: the preview's
// bounds are the host window's, whatever it reports.
TEST(Geometry, RectWidthAndHeightAreNotClamped) {
  EXPECT_EQ((Rect{10, 20, 110, 70}).width(), 100);
  EXPECT_EQ((Rect{10, 20, 110, 70}).height(), 50);
  EXPECT_EQ((Rect{10, 0, 4, 0}).width(), -6);
  EXPECT_EQ((Rect{0, 9, 0, 1}).height(), -8);
}

}  // namespace
}  // namespace tavrel
