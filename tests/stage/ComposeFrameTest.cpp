// The frame procedure: its steps and events, style 0, styles above 127, the empty stage and the
// quantities every style derives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ComposerFixture.h"
#include "platform/graphics/Drawing.h"
#include "stage/FrameQuantities.h"

namespace tavrel::test {
namespace {

// Each case gives width, height, progress p and step, then the expected X, Y and N. X and Y scale
// the sides by p percent, so 800 x 600 at 37 gives 296 x 222.
TEST(FrameQuantities, ScaleTheLongSideFirstAndRoundHalvesAwayFromZero) {
  struct Case {
    std::int32_t w, h;
    std::uint8_t p;
    std::uint16_t step;
    std::int32_t x, y, n;
  };
  // 801 x 600 at 50 gives 400.5, which rounds away from zero to 401, while 600 gives an exact 300.
  // Swapping the sides swaps X and Y. N stays 46 at both 0 and 100, so progress does not enter it.
  for (const Case c :
       {Case{800, 600, 37, 4, 296, 222, 36}, Case{600, 800, 37, 4, 222, 296, 36}, Case{801, 600, 50, 4, 401, 300, 36},
        Case{1024, 768, 0, 4, 0, 0, 46}, Case{1024, 768, 100, 4, 1024, 768, 46}}) {
    const FrameQuantities q = FrameQuantities::For(c.w, c.h, c.p, c.step);
    // The uint8_t is streamed through int; otherwise the stream would write it as a character.
    EXPECT_EQ(q.X, c.x) << c.w << "x" << c.h << " at " << int(c.p);
    EXPECT_EQ(q.Y, c.y) << c.w << "x" << c.h << " at " << int(c.p);
    EXPECT_EQ(q.N, c.n) << c.w << "x" << c.h;
  }
}

// Records the events of one frame in order.
struct EventLog {
  std::vector<std::string> events;
  // Attach overwrites any earlier before and after handlers, and the lambdas capture this, so the
  // log must live as long as the stage can fire them.
  void Attach(TTavrelscreen& s) {
    s.OnBeforeNewFrame = [this](TTavrelscreen&, Bitmap&, Bitmap&) { events.push_back("before"); };
    s.OnAfterNewFrame = [this](TTavrelscreen&, Bitmap&, Bitmap&) { events.push_back("after"); };
  }
};

// With no OnCustomDraw, style 0 at progress 8 jumps straight to the whole picture. Progress
// becomes 100 and the whole 40 x 30 area is marked exactly once.
TEST(ComposeFrame, StyleZeroWithoutHandlerShowsThePictureAtOnceAndEndsTheTransition) {
  FrameStage f(40, 30, 0, 8);
  EXPECT_TRUE(SamePixels(f.Compose(), f.Picture()));
  EXPECT_EQ(f.stage.Progress(), 100);
  EXPECT_EQ(f.window.Invalidated(), (std::vector<Rect>{{0, 0, 40, 30}}));
}

TEST(ComposeFrame, StyleZeroWithHandlerShowsExactlyWhatTheHandlerDrew) {
  for (std::uint8_t progress : {1, 50, 99}) {
    FrameStage f(40, 30, 0, progress);
    EventLog log;
    log.Attach(f.stage);
    // The handler must receive the stage's own ScreenBitmap and PictureBitmap, which is checked by
    // address rather than by content.
    f.stage.OnCustomDraw = [&log](TTavrelscreen& sender, Bitmap& picture, Bitmap& screen) {
      log.events.push_back("custom");
      EXPECT_EQ(&screen, &sender.ScreenBitmap);
      EXPECT_EQ(&picture, sender.PictureBitmap.get());
      FillRect(screen, {10, 10, 20, 20}, 0x00ABCDEF);
    };
    // The expected frame is the start image plus only the handler's rectangle. Nothing of the
    // picture leaks in, and progress stays as given.
    Bitmap expected(40, 30, StartColour);
    FillRect(expected, {10, 10, 20, 20}, 0x00ABCDEF);
    EXPECT_TRUE(SamePixels(f.Compose(), expected)) << "progress " << int(progress);
    EXPECT_EQ(f.stage.Progress(), progress);
    EXPECT_EQ(log.events, (std::vector<std::string>{"before", "custom", "after"}));
  }
}

// At 100 the whole picture replaces whatever the handler painted, here a screen filled with 0.
TEST(ComposeFrame, StyleZeroWithHandlerAtHundredStillEndsOnTheWholePicture) {
  FrameStage f(40, 30, 0, 100);
  f.stage.OnCustomDraw = [](TTavrelscreen&, Bitmap&, Bitmap& screen) { FillRect(screen, screen.rect(), 0); };
  EXPECT_TRUE(SamePixels(f.Compose(), f.Picture()));
}

TEST(ComposeFrame, StylesAboveTheLastLeaveTheStartImageAndOnlyTheFirstEventFires) {
  for (std::uint8_t style : {128, 200, 255}) {
    FrameStage f(40, 30, style, 60);
    EventLog log;
    log.Attach(f.stage);
    f.Screen() = Bitmap(40, 30, 0x00FFFFFF);  // yesterday's frame: must be reset
    // Styles 128 to 255 reset the screen to the start image, fire only OnBeforeNewFrame, and
    // neither mark nor paint the window.
    EXPECT_TRUE(SamePixels(f.Compose(), f.Start())) << int(style);
    EXPECT_EQ(log.events, std::vector<std::string>{"before"});
    EXPECT_TRUE(f.window.Invalidated().empty());
    EXPECT_TRUE(f.window.Paints().empty());
  }
}

TEST(ComposeFrame, BeforeHandlerSeesTheCleanStartImageAndMayPaintOverIt) {
  FrameStage f(40, 30, 200, 60);
  f.Screen() = Bitmap(40, 30, 0x00FFFFFF);
  f.stage.OnBeforeNewFrame = [](TTavrelscreen& s, Bitmap&, Bitmap& screen) {
    // The screen was white before Compose, so this proves it was reset to StartBitmap before the
    // handler ran.
    EXPECT_TRUE(SamePixels(screen, *s.StartBitmap));
    FillRect(screen, {0, 0, 5, 5}, 0x00010203);
  };
  // Style 200 draws nothing after the handler, so the handler's square survives into the result.
  Bitmap expected(40, 30, StartColour);
  FillRect(expected, {0, 0, 5, 5}, 0x00010203);
  EXPECT_TRUE(SamePixels(f.Compose(), expected));
}

TEST(ComposeFrame, AfterHandlerSeesTheFinishedFrameWithItsAreaAlreadyMarked) {
  // Style 5 at 25 on an 80-wide stage shows the picture in the leftmost 20 columns (25 % of 80).
  // So column 19 is a picture pixel and the marked rectangle is 20 wide.
  FrameStage f(80, 60, 5, 25);
  bool checked = false;
  f.stage.OnAfterNewFrame = [&](TTavrelscreen&, Bitmap&, Bitmap& screen) {
    EXPECT_EQ(screen.pixel(19, 0), CoordinateColour(19, 0));
    EXPECT_EQ(f.window.Invalidated().back(), (Rect{0, 0, 20, 60}));
    EXPECT_TRUE(f.window.Paints().empty());  // the paint comes last
    checked = true;
  };
  f.Compose();
  EXPECT_TRUE(checked);
  EXPECT_EQ(f.window.Paints().size(), 1u);
}

TEST(ComposeFrame, TheFrameIsPaintedAtOnceAndOnlyItsRectangleReachesTheWindow) {
  FrameStage f(80, 60, 5, 25);
  f.Compose();
  EXPECT_EQ(f.window.Paints(), (std::vector<std::vector<Rect>>{{{0, 0, 20, 60}}}));
  // Only the marked rectangle reached the window.
  EXPECT_EQ(f.window.Surface().pixel(19, 0), CoordinateColour(19, 0));
  // Column 20 lies just outside the marked rectangle, so the window surface keeps its initial 0
  // there.
  EXPECT_EQ(f.window.Surface().pixel(20, 0), 0u);
}

// A 0 x 0 stage, across styles from several families, leaves the screen empty, yet both events
// still fire in order.
TEST(ComposeFrame, AnEmptyStageDrawsNothingButStillFiresItsEvents) {
  for (std::uint8_t style : {0, 3, 56, 60, 118, 125}) {
    FrameStage f(0, 0, style, 50);
    EventLog log;
    log.Attach(f.stage);
    f.Compose();
    EXPECT_TRUE(f.Screen().isEmpty());
    EXPECT_EQ(log.events, (std::vector<std::string>{"before", "after"})) << int(style);
  }
}

TEST(ComposeFrame, EveryStyleNumberComposesAFrameThatIsAMixOfStartAndPicture) {
  // Whatever the family, a frame at 50 holds only start pixels and picture pixels in place
  // (rectangle styles may move and scale the picture, so they are checked by the tables).
  for (int style = 58; style <= 127; ++style) {
    if (style >= 118 && style <= 122) continue;  // the pixel effects blend and rotate
    FrameStage f(40, 30, std::uint8_t(style), 50);
    const Bitmap frame = f.Compose();
    for (std::int32_t y = 0; y < 30; ++y)
      for (std::int32_t x = 0; x < 40; ++x) {
        const Colour c = frame.pixel(x, y);
        // ASSERT_TRUE ends the test at the first wrong pixel instead of reporting every pixel of a
        // broken style.
        ASSERT_TRUE(c == StartColour || c == CoordinateColour(x, y)) << "style " << style << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace tavrel::test
