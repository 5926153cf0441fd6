// The stage: its new state, property setters and what they repaint, picture rectangle and
// scaling, the mapping of frame rectangles to the window, painting and clearing.
#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/Drawing.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {
namespace {

std::unique_ptr<PictureHolder> HolderOf(Bitmap b) {
  auto h = std::make_unique<PictureHolder>();
  h->SetGraphic(std::move(b));
  return h;
}

// A stage in a window with everything painted once, so the records start empty.
struct ShownStage {
  // Declared before the stage so the window is constructed first and the stage gets a live window;
  // members are destroyed in reverse, so the stage goes before its window.
  HeadlessWindow window;
  TTavrelscreen stage;
  // Returns the holder as a unique_ptr so the test decides how long it lives; the stage is only
  // ever handed its raw pointer.
  ShownStage(std::int32_t w, std::int32_t h) : window(w, h, 0x00FEFEFE), stage(&window) {
    stage.SetAutoSize(false);
    stage.SetBounds(0, 0, w, h);
    Settle();
  }
  // Shows `picture` as the stage would after a finished transition.
  void Show(Bitmap picture) {
    // ScreenBitmap gets its own copy because `picture` is then moved into the holder; ScreenBitmap
    // is what the stage paints.
    stage.ScreenBitmap = picture.clone();
    auto h = HolderOf(std::move(picture));
    stage.SetPicture(h.get());
    // Recomputes PictureRect for the new ScreenBitmap before Settle paints, so the paint places
    // the picture under the current centre and stretch settings.
    stage.UpdatePictureRect();
    Settle();
  }
  // Marks the whole client area, paints it, then clears the records, so later assertions see only
  // what the test's own next step invalidates or paints.
  void Settle() {
    window.Invalidate(window.ClientRect());
    window.Update();
    window.ClearRecords();
  }
};

TEST(Stage, ANewStageHoldsItsStartValues) {
  // Built without a window; its size comes out as 100 x 100.
  TTavrelscreen s;
  EXPECT_FALSE(s.Picture().HasGraphic());
  EXPECT_FALSE(s.BgPicture().HasGraphic());
  EXPECT_EQ(s.BgMode(), TBackgroundMode::bmTiled);
  EXPECT_TRUE(s.AutoSize());
  EXPECT_FALSE(s.Center());
  EXPECT_FALSE(s.Stretch());
  EXPECT_FALSE(s.StretchFine());
  EXPECT_TRUE(s.Threaded());
  EXPECT_EQ(s.GetThreadPriority(), ThreadPriority::Normal);
  EXPECT_FALSE(s.Manual());
  EXPECT_EQ(s.Style(), 101);
  EXPECT_EQ(s.Step(), 4);
  EXPECT_EQ(s.Delay(), 30);
  EXPECT_EQ(s.Progress(), 0);
  EXPECT_FALSE(s.Reverse());
  EXPECT_FALSE(s.Busy());
  EXPECT_FALSE(s.Painting());
  EXPECT_FALSE(s.Aborting());
  EXPECT_EQ(s.AnimateThread(), nullptr);
  EXPECT_TRUE(s.ScreenBitmap.isEmpty());
  EXPECT_TRUE(s.BackBitmap.isEmpty());
  EXPECT_EQ(s.StartBitmap, nullptr);
  EXPECT_EQ(s.PictureBitmap, nullptr);
  EXPECT_EQ(s.PictureRect, Rect{});
  EXPECT_FALSE(s.TransparentPaint);
  EXPECT_EQ(s.TransparentColor, 0u);
  EXPECT_EQ(s.Width(), 100);
  EXPECT_EQ(s.Height(), 100);
}

// A host window larger than any screen gets a stage of MaxStageSide a side, centred in it; a window
// of any real size is followed exactly.
TEST(Stage, FollowsItsWindowUpToTheLargestStage) {
  HeadlessWindow window(300, 200);
  TTavrelscreen stage(&window);
  stage.SetAlign(TAlign::alClient);
  EXPECT_EQ(stage.ClientRect(), (Rect{0, 0, 300, 200}));
  // Width MaxStageSide + 100 is capped at MaxStageSide, and the 100 left over is split, giving a
  // left edge of 50; the height of 50 is followed as it is.
  window.Resize(MaxStageSide + 100, 50);
  EXPECT_EQ(stage.Width(), MaxStageSide);
  EXPECT_EQ(stage.Height(), 50);
  EXPECT_EQ(stage.BoundsRect(), (Rect{50, 0, MaxStageSide + 50, 50}));
  window.Resize(7680, 4320);
  EXPECT_EQ(stage.BoundsRect(), (Rect{0, 0, 7680, 4320}));
}

TEST(Stage, TheLargestStageIsCentredInALargerWindow) {
  struct Case {
    std::int32_t width, height;
    Rect stage;
  };
  // Traced: 20000 wide gives a 16384-wide stage with left edge (20000 - 16384) / 2 = 1808; 16384 x
  // 16384 keeps the width and cuts the height to 4096, top (16384 - 4096) / 2 = 6144; at 65535 the
  // halves 24575.5 and 30719.5 are truncated.
  const Case cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}},
      {11520, 2160, {0, 0, 11520, 2160}},            // three 4K screens side by side
      {20000, 100, {1808, 0, 18192, 100}},           // wider than the widest stage
      {16384, 16384, {0, 6144, 16384, 10240}},       // 805 MB a bitmap: the height gives way
      {65535, 65535, {24575, 30719, 40959, 34815}},  // the largest X window
      {100, 40000, {0, 11808, 100, 28192}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StageRectIn(c.width, c.height), c.stage) << c.width << "x" << c.height;
  }
}

TEST(Stage, StepIsKeptBetweenOneAndHundred) {
  struct Case {
    std::uint16_t set, stored;
  };
  TTavrelscreen s;
  // Zero is raised to 1, and anything above 100 is stored as 100.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{37, 37}, Case{100, 100}, Case{250, 100}, Case{65535, 100}}) {
    s.SetStep(c.set);
    EXPECT_EQ(s.Step(), c.stored) << c.set;
  }
}

// Each setter: does a change repaint, and does setting the same value repaint nothing?
TEST(Stage, SettersRepaintOnlyOnAChangeThatShows) {
  struct Case {
    const char* name;
    std::function<void(TTavrelscreen&)> change;
    bool repaints;
  };
  // Style, Delay and Reverse change nothing on screen, so none of them may invalidate; the "same"
  // cases set the start value again.
  const Case cases[] = {
      {"Center same", [](TTavrelscreen& s) { s.SetCenter(false); }, false},
      {"Stretch same", [](TTavrelscreen& s) { s.SetStretch(false); }, false},
      {"StretchFine same", [](TTavrelscreen& s) { s.SetStretchFine(false); }, false},
      {"BgMode same", [](TTavrelscreen& s) { s.SetBgMode(TBackgroundMode::bmTiled); }, false},
      {"Center", [](TTavrelscreen& s) { s.SetCenter(true); }, true},
      {"Stretch", [](TTavrelscreen& s) { s.SetStretch(true); }, true},
      {"StretchFine", [](TTavrelscreen& s) { s.SetStretchFine(true); }, true},
      {"BgMode", [](TTavrelscreen& s) { s.SetBgMode(TBackgroundMode::bmCentered); }, true},
      {"Style", [](TTavrelscreen& s) { s.SetStyle(7); }, false},
      {"Delay", [](TTavrelscreen& s) { s.SetDelay(7); }, false},
      {"Reverse", [](TTavrelscreen& s) { s.SetReverse(true); }, false},
  };
  // Each case gets a fresh stage, so an earlier case's change cannot turn a later "same" case into
  // a real change.
  for (const Case& c : cases) {
    ShownStage t(100, 80);
    t.Show(Bitmap(50, 40, 0x000000FF));
    // The holder lives until the end of this loop body, as long as the stage in this case is used.
    auto bg = HolderOf(Bitmap(10, 10, 0x0000FF00));
    t.stage.SetBgPicture(bg.get());
    // Settles again so the repaint caused by setting the background is not counted against the
    // setter under test.
    t.Settle();
    c.change(t.stage);
    // A repaint is judged by whether any rectangle at all was invalidated.
    EXPECT_EQ(!t.window.Invalidated().empty(), c.repaints) << c.name;
  }
}

TEST(Stage, StretchAndBgModeRepaintNothingWithoutSomethingToShow) {
  ShownStage t(100, 80);
  // Neither a picture nor a background picture is set, so these changes have nothing visible to
  // alter.
  t.stage.SetStretch(true);
  t.stage.SetStretchFine(true);
  t.stage.SetBgMode(TBackgroundMode::bmStretched);
  EXPECT_TRUE(t.window.Invalidated().empty());
}

TEST(Stage, ANewPictureSizesTheStageToItAndReportsTheChange) {
  HeadlessWindow window(300, 200);
  TTavrelscreen stage(&window);
  int changes = 0;
  // OnChange gets the stage itself and should fire once for each SetPicture.
  stage.OnChange = [&](TTavrelscreen& sender) {
    EXPECT_EQ(&sender, &stage);
    ++changes;
  };
  // Auto-size is on by default, so the stage takes the picture's 64 x 48.
  auto p = HolderOf(Bitmap(64, 48));
  stage.SetPicture(p.get());
  EXPECT_EQ(stage.Width(), 64);
  EXPECT_EQ(stage.Height(), 48);
  EXPECT_EQ(changes, 1);
  // Filling the window, the stage keeps the window's size.
  stage.SetAlign(TAlign::alClient);
  EXPECT_EQ(stage.Width(), 300);
  // With alClient the size follows the window, not the 10 x 10 picture, yet the change is still
  // reported.
  auto q = HolderOf(Bitmap(10, 10));
  stage.SetPicture(q.get());
  EXPECT_EQ(stage.Width(), 300);
  EXPECT_EQ(changes, 2);
  window.Resize(320, 240);
  EXPECT_EQ(stage.Height(), 240);
  stage.SetPicture(nullptr);
  EXPECT_FALSE(stage.Picture().HasGraphic());
}

TEST(Stage, CentredPictureLargerThanTheClientAreaShowsItsMiddle) {
  ShownStage t(100, 80);
  Bitmap big(300, 200);
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 300; ++x) big.setPixel(x, y, Colour(x) | Colour(y) << 12);
  t.Show(std::move(big));
  t.stage.SetCenter(true);
  // 300 x 200 centred in 100 x 80: left (100 - 300) / 2 = -100, top (80 - 200) / 2 = -60.
  EXPECT_EQ(t.stage.PictureRect, (Rect{-100, -60, 200, 140}));
  t.window.Update();
  // Window pixel (0, 0) therefore shows source pixel (100, 60).
  EXPECT_EQ(t.window.Surface().pixel(0, 0), Colour(100) | Colour(60) << 12);
  EXPECT_EQ(t.window.Surface().pixel(99, 79), Colour(199) | Colour(139) << 12);
}

TEST(Stage, FrameRectanglesMapToTheWindow) {
  struct Case {
    const char* name;
    bool center, stretch, fine;
    std::int32_t clientW, clientH, picW, picH;
    Rect frame, marked;
  };
  // Traced: centred 50 x 40 in 200 x 100 sits at (75, 30); plain stretch scales x by 4 and y by
  // 2.5, so {10,10,20,20} becomes {40,25,80,50}; fine stretch keeps the shape, scales by 2 and
  // adds 100 in y; frames are first cut to the picture, so {40,30,90,90} becomes {40,30,50,40}.
  const Case cases[] = {
      {"plain, partly outside", false, false, false, 200, 100, 50, 40, {40, 30, 90, 90}, {40, 30, 50, 40}},
      {"centred", true, false, false, 200, 100, 50, 40, {0, 0, 10, 10}, {75, 30, 85, 40}},
      {"centred, clipped", true, false, false, 200, 100, 50, 40, {-5, 0, 10, 100}, {75, 30, 85, 70}},
      {"stretched", false, true, false, 200, 100, 50, 40, {10, 10, 20, 20}, {40, 25, 80, 50}},
      {"stretched fine", false, true, true, 800, 800, 400, 300, {100, 0, 200, 300}, {200, 100, 400, 700}},
      {"stretched fine, whole", false, true, true, 800, 800, 400, 300, {0, 0, 400, 300}, {0, 100, 800, 700}},
  };
  for (const Case& c : cases) {
    ShownStage t(c.clientW, c.clientH);
    t.stage.SetCenter(c.center);
    t.stage.SetStretch(c.stretch);
    t.stage.SetStretchFine(c.fine);
    t.Show(Bitmap(c.picW, c.picH));
    // The rectangle is given in picture coordinates and must arrive in window coordinates.
    t.stage.InvalidateFrameRect(c.frame);
    EXPECT_EQ(t.window.Invalidated(), std::vector<Rect>{c.marked}) << c.name;
  }
}

TEST(Stage, FrameRectanglesAreShiftedByTheStagesPlaceInTheWindow) {
  HeadlessWindow window(300, 300);
  TTavrelscreen stage(&window);
  stage.SetAutoSize(false);
  // The stage sits at (20, 30) in its window, so frame {1,2,3,4} is expected at {21,32,23,34}.
  stage.SetBounds(20, 30, 100, 100);
  stage.ScreenBitmap = Bitmap(100, 100);
  stage.UpdatePictureRect();
  // Clears the records left by setup so that only the frame's mark remains.
  window.ClearRecords();
  stage.InvalidateFrameRect({1, 2, 3, 4});
  EXPECT_EQ(window.Invalidated(), (std::vector<Rect>{{21, 32, 23, 34}}));
}

TEST(Stage, AspectFitRectCentresTheLargestRectangleOfTheSameShape) {
  struct Case {
    Rect s, t, fit;
  };
  // Traced: 1000 x 10 in 100 x 100 scales by 0.1 to a height of 1, with top (100 - 1) / 2 = 49; a
  // square source in a 200 x 100 target is limited by the height and starts at 10 + 50 = 60; an
  // empty source gives an empty rectangle.
  for (const Case c : {Case{{0, 0, 400, 300}, {0, 0, 800, 800}, {0, 100, 800, 700}},
                       Case{{0, 0, 300, 400}, {0, 0, 800, 800}, {100, 0, 700, 800}},
                       Case{{0, 0, 100, 100}, {10, 20, 210, 120}, {60, 20, 160, 120}},  // tie-free, height limits
                       Case{{0, 0, 100, 50}, {0, 0, 200, 100}, {0, 0, 200, 100}},       // same shape: a tie
                       Case{{0, 0, 1000, 10}, {0, 0, 100, 100}, {0, 49, 100, 50}},
                       Case{{5, 5, 5, 5}, {0, 0, 100, 100}, {0, 0, 0, 0}}}) {
    EXPECT_EQ(TTavrelscreen::AspectFitRect(c.s, c.t), c.fit);
  }
}

TEST(Stage, PaintBuildsColourBackgroundAndPictureOffScreen) {
  ShownStage t(250, 120);
  t.stage.SetColor(0x00111111);
  Bitmap tile(100, 100);
  for (std::int32_t y = 0; y < 100; ++y)
    for (std::int32_t x = 0; x < 100; ++x) tile.setPixel(x, y, Colour(x) | Colour(y) << 8);
  auto bg = HolderOf(std::move(tile));
  t.stage.SetBgPicture(bg.get());
  t.window.Update();
  // 3 columns and 2 rows of tiles: the last column starts at x = 200, the last row at y = 100.
  const Bitmap& s = t.window.Surface();
  // (249, 119) falls in the tile starting at (200, 100), so it is tile pixel (49, 19); (200, 100)
  // is that tile's origin and reads 0.
  EXPECT_EQ(s.pixel(249, 119), Colour(49) | Colour(19) << 8);
  EXPECT_EQ(s.pixel(200, 100), 0u);
  EXPECT_EQ(s.pixel(150, 50), Colour(50) | Colour(50) << 8);
  // An empty ScreenBitmap paints as colour and background alone; a picture goes on top.
  t.Show(Bitmap(10, 10, 0x00ABCDEF));
  // The picture is neither centred nor stretched, so it sits at the top left; (10, 10) lies just
  // outside it and shows the tile.
  EXPECT_EQ(s.pixel(9, 9), 0x00ABCDEFu);
  EXPECT_EQ(s.pixel(10, 10), Colour(10) | Colour(10) << 8);
  t.stage.SetBgMode(TBackgroundMode::bmNone);
  t.window.Update();
  // With bmNone only the stage colour shows around the picture.
  EXPECT_EQ(s.pixel(10, 10), 0x00111111u);
}

TEST(Stage, CentredAndStretchedBackgrounds) {
  ShownStage t(40, 20);
  auto bg = HolderOf(Bitmap(10, 10, 0x00FF0000));
  t.stage.SetBgPicture(bg.get());
  t.stage.SetBgMode(TBackgroundMode::bmCentered);
  t.window.Update();
  // A 10 x 10 background centred in 40 x 20 covers (15, 5) to (25, 15); (14, 5) lies just left of
  // it and shows the stage colour.
  EXPECT_EQ(t.window.Surface().pixel(15, 5), 0x00FF0000u);
  EXPECT_EQ(t.window.Surface().pixel(14, 5), t.stage.Color());
  t.stage.SetBgMode(TBackgroundMode::bmStretched);
  t.window.Update();
  EXPECT_EQ(t.window.Surface().pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(t.window.Surface().pixel(39, 19), 0x00FF0000u);
}

TEST(Stage, TransparentPaintKeepsWhatTheWindowShowedUnderTheLeftOutColour) {
  ShownStage t(20, 10);
  // The transparent colour equals the stage colour, so the area the picture does not cover is left
  // unpainted.
  t.stage.TransparentPaint = true;
  t.stage.TransparentColor = 0x00000001;
  t.stage.SetColor(0x00000001);
  // The surface is filled directly, standing for what the window showed before the stage painted.
  FillRect(t.window.Surface(), {0, 0, 20, 10}, 0x00777777);
  t.Show(Bitmap(5, 5, 0x00222222));
  EXPECT_EQ(t.window.Surface().pixel(4, 4), 0x00222222u);
  EXPECT_EQ(t.window.Surface().pixel(5, 5), 0x00777777u);
}

TEST(Stage, ClearScreenForgetsThePictureButNotDuringATransition) {
  ShownStage t(20, 10);
  t.stage.SetColor(0x00050505);
  t.Show(Bitmap(20, 10, 0x00222222));
  t.stage.ClearScreen();
  EXPECT_TRUE(t.stage.ScreenBitmap.isEmpty());
  t.window.Update();
  // After ClearScreen the repaint shows only the stage colour.
  EXPECT_EQ(t.window.Surface().pixel(3, 3), 0x00050505u);

  t.Show(Bitmap(20, 10, 0x00222222));
  TTavrelscreen& s = t.stage;
  s.SetManual(true);
  s.Start();  // Busy, prepared, no pacing
  ASSERT_TRUE(s.Busy());
  t.window.ClearRecords();
  // While Busy the clear is refused: ScreenBitmap is kept and nothing is invalidated.
  s.ClearScreen();
  EXPECT_FALSE(s.ScreenBitmap.isEmpty());
  EXPECT_TRUE(t.window.Invalidated().empty());
  // Ends the transition before `t` goes out of scope.
  s.Stop();
}

// A stage that counts its paints and, once, asks for a paint from inside one.
class CountingStage : public TTavrelscreen {
 public:
  using TTavrelscreen::TTavrelscreen;
  int paints = 0;
  bool reenter = false;
  void Paint() override {
    ++paints;
    if (reenter) {
      reenter = false;
      PaintMessage();  // ignored: a paint is in progress
    }
    // The base paint still runs after the counting, so the stage really draws.
    TTavrelscreen::Paint();
  }
};

TEST(Stage, APaintRequestDuringAPaintOrOffTheMainThreadIsIgnored) {
  VirtualApplication app;
  HeadlessWindow window(10, 10);
  CountingStage stage(&window);
  stage.reenter = true;
  stage.PaintMessage();
  // The request made from inside Paint added no second paint, and Painting is cleared once the
  // paint returns.
  EXPECT_EQ(stage.paints, 1);
  EXPECT_FALSE(stage.Painting());
  // A request made from another thread must not paint at all.
  std::thread other([&] { stage.PaintMessage(); });
  other.join();
  EXPECT_EQ(stage.paints, 1);
}

// A stage that composes a frame while it paints (as a handler might): the frame must not ask
// for another paint from inside this one.
class ComposingStage : public TTavrelscreen {
 public:
  using TTavrelscreen::TTavrelscreen;
  void Paint() override {
    ComposeFrame();
    TTavrelscreen::Paint();
  }
};

TEST(Stage, AFrameComposedDuringAPaintDoesNotPaintAgain) {
  HeadlessWindow window(10, 10);
  ComposingStage stage(&window);
  stage.SetAutoSize(false);
  stage.SetBounds(0, 0, 10, 10);
  // Sets up a transition half done: a start and an end bitmap, style 5, progress 50.
  stage.ScreenBitmap = Bitmap(10, 10);
  stage.StartBitmap = std::make_unique<Bitmap>(10, 10);
  stage.PictureBitmap = std::make_unique<Bitmap>(10, 10, 0x00FFFFFF);
  stage.SetStyle(5);
  stage.StoreProgress(50);
  stage.UpdatePictureRect();
  window.ClearRecords();
  window.Invalidate(window.ClientRect());
  window.Update();
  EXPECT_EQ(window.Paints().size(), 1u);
  // Only one paint happened; the half of the frame that style 5 changes at 50 is left pending
  // rather than painted inside the current paint.
  EXPECT_EQ(window.Pending(), (std::vector<Rect>{{0, 0, 5, 10}}));  // marked, painted later
}

TEST(Stage, PaintingIsClearedWhenAPaintFails) {
  class FailingStage : public TTavrelscreen {
   public:
    using TTavrelscreen::TTavrelscreen;
    void Paint() override { throw std::runtime_error("paint failed"); }
  };
  FailingStage stage;
  EXPECT_THROW(stage.PaintMessage(), std::runtime_error);
  // The Painting flag is reset even though Paint threw.
  EXPECT_FALSE(stage.Painting());
}

TEST(Stage, TheEraseRequestIsAnsweredWithoutErasing) {
  TTavrelscreen s;
  // Returns true without drawing anything.
  EXPECT_TRUE(s.EraseBackgroundMessage());
}

TEST(Stage, MouseEnterAndLeaveReachTheirEvents) {
  TTavrelscreen s;
  std::vector<std::string> seen;
  // With no handler assigned the message is simply dropped and nothing throws.
  s.MouseEnterMessage();  // unassigned: nothing happens
  s.OnMouseEnter = [&](TTavrelscreen&) { seen.push_back("enter"); };
  s.OnMouseLeave = [&](TTavrelscreen&) { seen.push_back("leave"); };
  s.MouseEnterMessage();
  s.MouseLeaveMessage();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

}  // namespace
}  // namespace tavrel
