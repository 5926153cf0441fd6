// Transition pacing on the virtual clock: the states Idle, Prepared, Running and Manual and every
// way between them, for the pacing thread and for the loop on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/graphics/Drawing.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/Timer.h"
#include "stage/AnimateThread.h"
#include "stage/Tavrelscreen.h"

namespace tavrel {
namespace {

constexpr Rect WholePicture{0, 0, 40, 30};

// A stage with a picture, recording its progress, its frames and its completions.
struct Pacing : ::testing::Test {
  // The virtual clock: Advance moves it forward by the given milliseconds, and TickCount reads it
  // from inside the handlers.
  VirtualApplication app;
  HeadlessWindow window{40, 30};
  // Declared after app and window, so the fixture destroys it before them. TearDown resets it even
  // earlier, while both still exist.
  std::unique_ptr<TTavrelscreen> stage = std::make_unique<TTavrelscreen>(&window);
  // progress and ticks are appended together in OnProgress, so ticks[i] - ticks[i - 1] is the time
  // between two steps.
  std::vector<int> progress;
  std::vector<std::uint32_t> ticks;
  int frames = 0;
  int completions = 0;

  void SetUp() override {
    stage->SetStyle(5);
    auto picture = std::make_unique<PictureHolder>();
    picture->SetGraphic(Bitmap(40, 30, 0x00336699));
    stage->SetPicture(picture.get());
    stage->OnProgress = [this](TTavrelscreen& s) {
      progress.push_back(s.Progress());
      ticks.push_back(app.TickCount());
    };
    // frames counts composed frames through OnBeforeNewFrame, so a zero count means nothing was
    // composed.
    stage->OnBeforeNewFrame = [this](TTavrelscreen&, Bitmap&, Bitmap&) { ++frames; };
    stage->OnComplete = [this](TTavrelscreen&) { ++completions; };
  }
  void TearDown() override { stage.reset(); }
  // An ended transition must have released both its StartBitmap and its PictureBitmap.
  bool TransitionBitmapsGone() const { return !stage->StartBitmap && !stage->PictureBitmap; }
};

// Lists from, from + step, and so on while still short of to, then appends to itself. Steps(6, 6,
// 100) is 6, 12, ..., 96, 100, and a negative step counts down the same way.
std::vector<int> Steps(int from, int step, int to) {
  std::vector<int> v;
  for (int p = from; step > 0 ? p < to : p > to; p += step) v.push_back(p);
  v.push_back(to);
  return v;
}

// Without a picture, Start composes no frame and stays idle. A second Start while busy keeps the
// first transition's StartBitmap instead of preparing anew.
TEST_F(Pacing, StartWithoutAPictureOrWhileBusyDoesNothing) {
  stage->SetPicture(nullptr);
  stage->Start();
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(frames, 0);

  auto picture = std::make_unique<PictureHolder>();
  picture->SetGraphic(Bitmap(40, 30));
  stage->SetPicture(picture.get());
  // Manual leaves the transition prepared and busy with no thread moving it, so the second Start
  // is sure to land while busy.
  stage->SetManual(true);
  stage->Start();
  ASSERT_TRUE(stage->Busy());
  const Bitmap* start = stage->StartBitmap.get();
  stage->Start();
  EXPECT_EQ(stage->StartBitmap.get(), start);
}

// StartBitmap is what the last paint left in BackBitmap where the picture will appear, and the
// stage's colour where the paint did not reach (outside the client area, or no paint yet).
TEST(PacingStart, StartBitmapIsCutFromTheLastPaintAndColouredBeyondIt) {
  constexpr Colour kColour = 0x00102030;
  struct Case {
    const char* name;
    std::int32_t pictureWidth, pictureHeight;
    bool center, painted;
  } cases[] = {
      {"a smaller picture, centred", 20, 10, true, true},
      {"a larger picture, centred", 60, 50, true, true},
      {"a larger picture at the top left", 60, 50, false, true},
      {"nothing painted yet", 20, 10, true, false},
  };
  for (const Case& c : cases) {
    HeadlessWindow window(40, 30);
    TTavrelscreen stage(&window);
    // With AutoSize off, the bounds stay 40 x 30 whatever the picture's size, so a 60 x 50 picture
    // reaches beyond the client area.
    stage.SetAutoSize(false);
    stage.SetBounds(0, 0, 40, 30);
    stage.SetColor(kColour);
    stage.SetCenter(c.center);
    if (c.painted) {
      stage.BackBitmap = Bitmap(40, 30);
      for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) stage.BackBitmap.setPixel(x, y, Colour(x) | Colour(y) << 8);
    }
    PictureHolder picture;
    picture.SetGraphic(Bitmap(c.pictureWidth, c.pictureHeight, 0x00FFFFFF));
    stage.SetPicture(&picture);
    stage.SetManual(true);
    stage.Start();
    ASSERT_TRUE(stage.StartBitmap) << c.name;
    const Bitmap& start = *stage.StartBitmap;
    ASSERT_EQ(start.rect(), (Rect{0, 0, c.pictureWidth, c.pictureHeight})) << c.name;
    for (std::int32_t y = 0; y < start.height(); ++y) {
      for (std::int32_t x = 0; x < start.width(); ++x) {
        // PictureRect maps a start pixel to back coordinates. Where these fall outside 0..39 or
        // 0..29, or nothing was painted, the pixel must be the stage colour.
        const std::int32_t bx = x + stage.PictureRect.Left, by = y + stage.PictureRect.Top;
        const bool shown = c.painted && bx >= 0 && bx < 40 && by >= 0 && by < 30;
        ASSERT_EQ(start.pixel(x, y), shown ? Colour(bx) | Colour(by) << 8 : kColour)
            << c.name << " at " << x << "," << y;
      }
    }
  }
}

// A copy of the picture made ahead is the transition's PictureBitmap, unless the picture changed
// after it was offered or it does not fit the picture; then Start copies the picture itself. (The
// copies offered here differ from the picture only to show which one the transition took.)
TEST_F(Pacing, StartTakesTheCopyMadeAheadOnlyWhileItIsOfTheSamePictureAndKeepsItsMemoryAfter) {
  const Bitmap marked(40, 30, 0x00ABCDEF);
  // A clone of the holder's graphic, used to tell a copy Start made itself from the offered marked
  // copy.
  const Bitmap picture = stage->Picture().Graphic().clone();
  stage->SetManual(true);

  stage->OfferPictureCopy(marked.clone());
  stage->Start();
  EXPECT_EQ(*stage->PictureBitmap, marked);
  stage->Stop();

  stage->OfferPictureCopy(marked.clone());
  stage->Start();  // the copy was taken by the transition before: this one was offered anew
  EXPECT_EQ(*stage->PictureBitmap, marked);
  stage->Stop();
  stage->Start();  // nothing offered since
  EXPECT_EQ(*stage->PictureBitmap, picture);
  stage->Stop();

  // The picture is replaced after the offer, so the offered copy no longer belongs to it and Start
  // copies the new picture instead.
  stage->OfferPictureCopy(marked.clone());
  auto next = std::make_unique<PictureHolder>();
  next->SetGraphic(picture.clone());
  stage->SetPicture(next.get());
  stage->Start();
  EXPECT_EQ(*stage->PictureBitmap, picture);
  stage->Stop();

  // A 30 x 40 copy does not fit the 40 x 30 picture, so Start passes it over.
  stage->OfferPictureCopy(Bitmap(30, 40, 0x00ABCDEF));
  stage->Start();
  EXPECT_EQ(*stage->PictureBitmap, picture);
  stage->Stop();

  // The ended transition's picture memory is kept once, for the next copy to be made into.
  EXPECT_EQ(stage->TakeSpareBitmap().rect(), picture.rect());
  // The spare is handed out only once; a second take returns an empty bitmap.
  EXPECT_TRUE(stage->TakeSpareBitmap().isEmpty());
}

// Forward runs of the pacing thread: every step Delay apart, OnProgress per step, one OnComplete.
struct ForwardCase {
  std::uint16_t step;
  std::vector<int> expected;
};
class ThreadedForward : public Pacing, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ThreadedForward, StepsUpToTheEndAndCompletesOnce) {
  stage->SetStep(GetParam().step);
  // Delay 30 sets the step interval that the tick check below expects exactly.
  stage->SetDelay(30);
  stage->SetThreadPriority(ThreadPriority::Lower);
  stage->Start();
  ASSERT_NE(stage->AnimateThread(), nullptr);
  EXPECT_EQ(stage->AnimateThread()->Priority(), ThreadPriority::Lower);
  // 5000 ms is far longer than the longest run, which is 17 steps 30 ms apart.
  app.Advance(5000);
  EXPECT_EQ(progress, GetParam().expected);
  // On the virtual clock the thread's steps are exactly Delay apart, with no drift.
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 30u) << i;
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(stage->Busy());
  EXPECT_TRUE(TransitionBitmapsGone());
  // The pacing thread is gone once the transition completes.
  EXPECT_EQ(stage->AnimateThread(), nullptr);
  EXPECT_TRUE(stage->ScreenBitmap == Bitmap(40, 30, 0x00336699));  // the last frame stays
}

// A step that overshoots is cut at 100: step 30 gives 30, 60, 90, 100, and step 100 gives a single
// step.
INSTANTIATE_TEST_SUITE_P(Steps, ThreadedForward,
                         ::testing::Values(ForwardCase{6, Steps(6, 6, 100)},  // 17 steps, ..., 96, 100
                                           ForwardCase{100, {100}}, ForwardCase{30, {30, 60, 90, 100}}));

TEST_F(Pacing, ReverseRunsDownAndMarksTheWholePictureEveryStep) {
  stage->SetReverse(true);
  stage->SetStep(30);
  stage->Start();
  app.Advance(5000);
  // Reverse starts from 100 and ends at 0, where -20 is cut off, and both ends are reported.
  EXPECT_EQ(progress, (std::vector<int>{100, 70, 40, 10, 0}));
  int wholeMarks = 0;
  // A bool adds as 0 or 1, so this counts the marks that cover the whole picture.
  for (const Rect& r : window.Invalidated()) wholeMarks += r == WholePicture;
  EXPECT_GE(wholeMarks, 4);  // one before each step down
  EXPECT_EQ(completions, 1);
}

// After a run that completed at 100, a new Start goes back to 0, first marks the whole picture,
// then reports 0, 50 and 100.
TEST_F(Pacing, ASecondTransitionFirstGoesBackToZeroAndMarksTheWholePicture) {
  stage->SetStep(50);
  stage->Start();
  app.Advance(1000);
  ASSERT_EQ(completions, 1);
  // Clearing the records leaves only the second transition's progress and marks.
  progress.clear();
  window.ClearRecords();
  stage->Start();
  ASSERT_FALSE(window.Invalidated().empty());
  EXPECT_EQ(window.Invalidated().front(), WholePicture);
  app.Advance(1000);
  EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(completions, 2);
}

TEST_F(Pacing, StopDuringAThreadedTransitionWaitsForTheThreadAndSkipsOnComplete) {
  stage->SetStep(10);
  stage->Start();
  // 65 ms is inside the run, so Stop meets a live thread.
  app.Advance(65);
  ASSERT_TRUE(stage->Busy());
  const int before = stage->Progress();
  stage->Stop();
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(stage->AnimateThread(), nullptr);
  EXPECT_TRUE(TransitionBitmapsGone());
  // Aborting is cleared again by the time Stop has returned.
  EXPECT_FALSE(stage->Aborting());
  app.Advance(1000);
  EXPECT_EQ(completions, 0);
  EXPECT_LE(stage->Progress(), before + 10);  // at most the step that was handed over
}

// Stop is called from OnProgress, during a pacing step. It ends the transition at 30 without
// joining the very thread it runs on, and no later step or OnComplete follows.
TEST_F(Pacing, StopFromInsideAStepEndsTheTransitionWithoutWaitingForItself) {
  stage->SetStep(10);
  stage->OnProgress = [this](TTavrelscreen& s) {
    progress.push_back(s.Progress());
    if (s.Progress() == 30) s.Stop();
  };
  stage->Start();
  app.Advance(1000);
  EXPECT_EQ(progress, (std::vector<int>{0 + 10, 20, 30}));
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(TransitionBitmapsGone());
}

// Switching Manual on while idle sets Progress to the start of the current direction: 0 forward,
// 100 in reverse. It composes no frame.
TEST_F(Pacing, ManualWhileIdleResetsProgressWithoutComposing) {
  stage->SetStep(100);
  stage->Start();
  app.Advance(1000);
  ASSERT_EQ(stage->Progress(), 100);
  frames = 0;
  stage->SetManual(true);
  EXPECT_EQ(stage->Progress(), 0);
  stage->SetManual(false);
  stage->SetReverse(true);
  stage->SetManual(true);
  EXPECT_EQ(stage->Progress(), 100);
  EXPECT_EQ(frames, 0);
}

// In manual mode Start prepares without a thread. SetProgress clamps to 100 and fires OnProgress
// once, but reaching 100 does not end the transition.
TEST_F(Pacing, StartInManualPreparesAndWaitsForTheApplication) {
  stage->SetManual(true);
  stage->Start();
  app.Advance(1000);
  EXPECT_TRUE(stage->Busy());
  EXPECT_EQ(stage->Progress(), 0);
  EXPECT_EQ(stage->AnimateThread(), nullptr);
  stage->SetProgress(250);  // counts as 100
  EXPECT_EQ(stage->Progress(), 100);
  EXPECT_EQ(progress, std::vector<int>{100});
  EXPECT_TRUE(stage->Busy());  // only the pacing ends a transition
  stage->Stop();
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(completions, 0);
}

TEST_F(Pacing, ManualOnWhileRunningHoldsTheTransitionAndManualOffCarriesItOn) {
  stage->SetStep(10);
  stage->Start();
  app.Advance(45);  // steps at 0, 30: Progress 20
  stage->SetManual(true);
  // While manual, 500 ms pass with no thread, so Progress stays where it was held.
  app.Advance(500);
  ASSERT_TRUE(stage->Busy());
  EXPECT_EQ(stage->AnimateThread(), nullptr);
  const int held = stage->Progress();
  // At most one step past 20 may have been handed over before the thread stopped.
  EXPECT_LE(held, 30);
  stage->SetProgress(55);
  // Turning Manual off resumes pacing from 55: 65, 75, 85, 95, then 100.
  stage->SetManual(false);
  app.Advance(2000);
  EXPECT_EQ(stage->Progress(), 100);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(progress[progress.size() - 2], 95);  // carried on from 55 by 10
}

TEST_F(Pacing, TheLocalLoopRunsInsideStartAndKeepsTheMessagesServed) {
  // Without a thread, Start runs the loop itself and returns only when the transition ends. It
  // keeps other messages, such as the timer's, served while it waits.
  stage->SetThreaded(false);
  stage->SetStep(6);
  int timerTicks = 0;
  Timer timer(app);
  timer.SetInterval(100);
  timer.OnTimer = [&](Timer&) { ++timerTicks; };
  timer.SetEnabled(true);
  stage->Start();  // returns when the transition has ended
  EXPECT_EQ(progress, Steps(6, 6, 100));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(stage->Busy());
  EXPECT_GE(timerTicks, 4);  // 16 waits of more than 30 ms: the timer fired meanwhile
  // The local loop waits at least Delay between steps, so only a lower bound holds.
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 30u);
}

TEST_F(Pacing, StopFromAHandlerEndsTheLocalLoop) {
  stage->SetThreaded(false);
  stage->SetStep(5);
  Timer timer(app);
  timer.SetInterval(100);
  timer.OnTimer = [&](Timer& t) {
    // Disabling the timer first keeps it from calling Stop again on later ticks.
    t.SetEnabled(false);
    stage->Stop();
  };
  timer.SetEnabled(true);
  stage->Start();
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(completions, 0);
  // The loop ended early, before 100, and Start returned to its caller.
  EXPECT_LT(stage->Progress(), 100);
  EXPECT_TRUE(TransitionBitmapsGone());
}

TEST_F(Pacing, StopFromTheLastStepOfTheLocalLoopSkipsOnComplete) {
  stage->SetThreaded(false);
  stage->SetStep(50);
  stage->OnProgress = [](TTavrelscreen& s) {
    // Stop at the last step of the local loop suppresses OnComplete even though 100 was reached.
    if (s.Progress() == 100) s.Stop();
  };
  stage->Start();
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(completions, 0);
}

// The throw happens inside Start, while preparing. It reaches the caller and leaves neither a
// transition nor its bitmaps behind.
TEST_F(Pacing, AFailureWhilePreparingLeavesTheStageIdleAndReachesTheCaller) {
  stage->OnBeforeNewFrame = [](TTavrelscreen&, Bitmap&, Bitmap&) { throw std::runtime_error("frame failed"); };
  stage->SetReverse(true);  // preparing composes the frame at 100
  EXPECT_THROW(stage->Start(), std::runtime_error);
  EXPECT_FALSE(stage->Busy());
  EXPECT_TRUE(TransitionBitmapsGone());
}

TEST_F(Pacing, AFailureInAThreadedStepEndsTheThreadThroughItsEndHandler) {
  stage->SetStep(10);
  // A throw on the pacing thread at 20 ends it: no further step follows, the thread is gone and
  // the stage is idle.
  stage->OnProgress = [this](TTavrelscreen& s) {
    progress.push_back(s.Progress());
    if (s.Progress() == 20) throw std::runtime_error("handler failed");
  };
  stage->Start();
  app.Advance(1000);
  EXPECT_EQ(progress, (std::vector<int>{10, 20}));
  EXPECT_FALSE(stage->Busy());
  EXPECT_EQ(stage->AnimateThread(), nullptr);
  EXPECT_TRUE(TransitionBitmapsGone());
}

TEST_F(Pacing, DestroyingTheStageEndsItsThreadWithoutOnComplete) {
  stage->SetStep(5);
  stage->Start();
  app.Advance(70);
  ASSERT_NE(stage->AnimateThread(), nullptr);
  // Destroying the stage mid-run ends its thread, and advancing the clock afterwards must bring no
  // OnComplete.
  stage.reset();
  app.Advance(1000);
  EXPECT_EQ(completions, 0);
}

TEST_F(Pacing, DestroyingTheStageFromTheLoopBetweenStepsEndsItsThread) {
  stage->SetStep(5);
  stage->OnProgress = [this](TTavrelscreen& s) {
    // The reset is posted rather than done in the handler, so the main loop destroys the stage
    // between steps, not inside one.
    if (s.Progress() == 15) app.Post([this] { stage.reset(); });
  };
  stage->Start();
  app.Advance(1000);
  // A null stage shows that the posted reset did run.
  EXPECT_EQ(stage, nullptr);
  EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace tavrel
