/*
 * Tests the bookkeeping of Wayland outputs. Add registers a name, and Pending gives a record to
 * fill with position, transform, mode size and scale. Done commits that record and tells whether
 * anything seen changed. Places lists the committed outputs with their logical rectangles,
 * computed by the static Place, in the order they were added.
 */
#include "backends/sdl/WaylandOutputs.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

using Places = std::vector<std::pair<std::uint32_t, Rect>>;

void Tell(WaylandOutputs& outputs, std::uint32_t name, int x, int y, int w, int h, int scale = 1, int transform = 0) {
  WaylandOutputs::Told* told = outputs.Pending(name);
  // A fatal assertion in a helper only leaves the helper; the calling test goes on.
  ASSERT_NE(told, nullptr);
  *told = {x, y, transform, w, h, scale};
}

TEST(WaylandOutputs, AnOutputCountsOnceItHasToldAllAndChangesOnlyAtItsNextDone) {
  WaylandOutputs outputs;
  outputs.Add(7);
  Tell(outputs, 7, 0, 0, 1920, 1080);
  // Nothing is placed before the output's first Done.
  EXPECT_EQ(outputs.Places(), Places{});
  EXPECT_TRUE(outputs.Done(7));
  EXPECT_EQ(outputs.Places(), (Places{{7, Rect{0, 0, 1920, 1080}}}));
  // Half of a change (the mode, before the scale that goes with it) is not seen.
  Tell(outputs, 7, 0, 0, 3840, 2160);
  EXPECT_EQ(outputs.Places(), (Places{{7, Rect{0, 0, 1920, 1080}}}));
  outputs.Pending(7)->scale = 2;
  EXPECT_TRUE(outputs.Done(7));
  // 3840x2160 at scale 2 is 1920x1080 logical, so the place stays the same while the scale
  // changes; that change alone makes Done return true.
  EXPECT_EQ(outputs.Places(), (Places{{7, Rect{0, 0, 1920, 1080}}}));
  EXPECT_EQ(outputs.ScaleOf(7), 2);
  // A done that changes nothing is no change.
  EXPECT_FALSE(outputs.Done(7));
}

TEST(WaylandOutputs, PlacesAreLogicalAndTurnedWithTheOutput) {
  struct Case {
    int w, h, scale, transform;
    Rect place;
  };
  // At scale 2, 1280x720 becomes 640x360 from x 100, giving {100, 0, 740, 360}. Transform 1 swaps
  // width and height to 720x1280. Transform 7 both swaps and halves, giving 360x640.
  const Case cases[] = {
      {1280, 720, 1, 0, {100, 0, 1380, 720}}, {1280, 720, 2, 0, {100, 0, 740, 360}},
      {1280, 720, 1, 1, {100, 0, 820, 1280}},  // 90 degrees
      {1280, 720, 2, 7, {100, 0, 460, 640}},   // flipped and 270 degrees
      {1280, 720, 0, 0, {100, 0, 1380, 720}},  // a scale of 0 counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaylandOutputs::Place({100, 0, c.transform, c.w, c.h, c.scale}), c.place)
        << c.w << "x" << c.h << " scale " << c.scale << " transform " << c.transform;
  }
}

TEST(WaylandOutputs, KeepTheCompositorsOrderAsOutputsComeAndGo) {
  WaylandOutputs outputs;
  for (std::uint32_t name : {3u, 4u, 5u}) {
    outputs.Add(name);
    Tell(outputs, name, int(name) * 1000, 0, 640, 480);
    outputs.Done(name);
  }
  // Remove is true only for a known name; after it the name has no pending record and Done on it
  // is false.
  EXPECT_TRUE(outputs.Remove(4));
  EXPECT_FALSE(outputs.Remove(4));
  EXPECT_EQ(outputs.Pending(4), nullptr);
  EXPECT_FALSE(outputs.Done(4));
  outputs.Add(9);
  Tell(outputs, 9, 4000, 0, 640, 480);
  outputs.Done(9);
  // Output 9 comes last although its x of 4000 lies between 3 and 5: the order is arrival, not
  // position.
  EXPECT_EQ(outputs.Places(),
            (Places{{3, Rect{3000, 0, 3640, 480}}, {5, Rect{5000, 0, 5640, 480}}, {9, Rect{4000, 0, 4640, 480}}}));
  // A removed name's scale reads as 1.
  EXPECT_EQ(outputs.ScaleOf(4), 1);
}

}  // namespace
}  // namespace tavrel
