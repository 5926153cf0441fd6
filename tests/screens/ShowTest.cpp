/*
 * Tests TShow, the full-screen show that runs a slideshow on each screen added to it. The suites
 * cover which single input ends the show under each mix of exit switches, and the mouse-move
 * allowance that a timer renews. They also cover cursor hide and show counting, the topmost state
 * around the password check, music, and several screens sharing one exit, one cursor and one
 * allowance. Last comes RunShowOn taking everything down. Each test changes Settings() before
 * MakeForm so the show starts with them. The VirtualApplication's Advance moves virtual time,
 * which drives the show's timers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenTestSupport.h"
#include "support/FakeMediaControl.h"
#include "music/MusicPlaylist.h"
#include "backends/headless/VirtualApplication.h"
#include "screens/Show.h"
#include "screens/ShowSequence.h"

namespace tavrel {
namespace {

using test::kShowWindowHandle;

// The virtual key goes in the second field and the third stays 0; Mouse leaves both 0.
FormMessage Key(std::int32_t virtualKey, FormMessageKind kind = FormMessageKind::KeyDown) {
  return {kind, virtualKey, 0};
}
FormMessage Mouse(FormMessageKind kind) { return {kind, 0, 0}; }

class ShowTest : public test::ScreenTest {
 protected:
  // A show on the one screen `host`, started.
  void MakeForm() {
    // Assigning destroys any earlier show only after the new one is built, and before it gets its
    // screen.
    form = std::make_unique<TShow>(app, backend);
    form->AddScreen(host);
    form->Start();
  }
  // Input reports through the flag whether the message should go no further; it starts false so an
  // untouched flag reads as passed on.
  bool Send(const FormMessage& message, test::RecordingFullscreenHost* to = nullptr) {
    bool handled = false;
    form->Input(to ? *to : host, message, handled);
    return handled;
  }
  // Null when that screen has no slideshow, as with MonitorChoice::MainOnly on a second screen.
  TRunTavrelscreen* Slideshow(std::size_t screen = 0) { return form->Screen(screen).Slideshow(); }
  // The show is destroyed before the base fixture restores Settings() and Startup().
  void TearDown() override {
    form.reset();
    test::ScreenTest::TearDown();
  }

  VirtualApplication app;
  test::RecordingShowBackend backend;
  test::RecordingFullscreenHost host;
  std::unique_ptr<TShow> form;
};

// ---- The exit rules, one input at a time ------------------------------------------------------

struct ExitCase {
  const char* name;
  bool mouseMove, mousePress, keyboardPress, showCursor, escOnly;
  FormMessage message;
  bool ends;     // the input closes the window
  bool handled;  // the input goes no further
};

// Gives each table row the ShowTest fixture and its settings restore.
class ExitRules : public ShowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRules, OneInputEndsTheShowOrNot) {
  const ExitCase& c = GetParam();
  SetExitSwitches(c.mouseMove, c.mousePress, c.keyboardPress, c.showCursor, c.escOnly);
  MakeForm();
  // With the budget at 0, the first move spends what is left and ends the show, so a move case
  // tests the switch alone.
  form->SetMouseMoveBudget(0);  // a mouse move counts at once
  EXPECT_EQ(Send(c.message), c.handled);
  EXPECT_EQ(form->Closed(), c.ends);
  EXPECT_EQ(app.Terminated(), c.ends);
}

using K = FormMessageKind;
// The rules traced through the rows: OnlyEscKeyExit ends only on Esc (27) and ignores moves,
// clicks and close requests. ShowCursor ends on any key or close request but never on moves or
// clicks. Otherwise a key ends the show only with KeyboardPress, a left or right click only with
// MousePress, and a move only with MouseMove. Middle clicks, the wheel and button-up never end it.
// A click is marked handled only when it ends the show. Close requests and the screen-save command
// are always handled.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ExitRules,
    ::testing::Values(
        ExitCase{"AnyKeyWithKeyboardPress", false, false, true, false, false, Key('A'), true, false},
        ExitCase{"KeyWithoutKeyboardPress", true, true, false, false, false, Key('A'), false, false},
        ExitCase{"SystemKeyWithKeyboardPress", false, false, true, false, false, Key(18, K::SystemKeyDown), true,
                 false},
        ExitCase{"EscOnlyIgnoresOtherKeys", true, true, true, false, true, Key('A'), false, false},
        ExitCase{"EscOnlyEndsOnEsc", false, false, false, false, true, Key(27), true, false},
        ExitCase{"EscOnlyIgnoresMoves", true, true, true, false, true, Mouse(K::MouseMove), false, false},
        ExitCase{"EscOnlyIgnoresClicks", true, true, true, false, true, Mouse(K::LeftButtonDown), false, false},
        ExitCase{"ShownCursorAnyKeyEnds", false, false, false, true, false, Key('Q'), true, false},
        ExitCase{"ShownCursorIgnoresMoves", true, true, true, true, false, Mouse(K::MouseMove), false, false},
        ExitCase{"ShownCursorIgnoresClicks", true, true, true, true, false, Mouse(K::RightButtonDown), false, false},
        ExitCase{"LeftClickWithMousePress", false, true, false, false, false, Mouse(K::LeftButtonDown), true, true},
        ExitCase{"RightClickWithMousePress", false, true, false, false, false, Mouse(K::RightButtonDown), true, true},
        ExitCase{"ClickWithoutMousePressPassesOn", true, false, true, false, false, Mouse(K::LeftButtonDown), false,
                 false},
        ExitCase{"MiddleClickNeverEnds", true, true, true, false, false, Mouse(K::MiddleButtonDown), false, false},
        ExitCase{"WheelNeverEnds", true, true, true, false, false, Mouse(K::Wheel), false, false},
        ExitCase{"ButtonUpNeverEnds", true, true, true, false, false, Mouse(K::ButtonUp), false, false},
        ExitCase{"MoveWithMouseMove", true, false, false, false, false, Mouse(K::MouseMove), true, false},
        ExitCase{"MoveWithoutMouseMove", false, true, true, false, false, Mouse(K::MouseMove), false, false},
        ExitCase{"AllOffKey", false, false, false, false, false, Key(27), false, false},
        ExitCase{"AllOffClick", false, false, false, false, false, Mouse(K::LeftButtonDown), false, false},
        ExitCase{"ScreenSaveRequestSwallowed", true, true, true, false, false,
                 FormMessage{K::SystemCommand, 0, kSystemCommandScreenSave}, false, true},
        ExitCase{"OtherSystemCommandPasses", true, true, true, false, false, FormMessage{K::SystemCommand, 0, 0xF060},
                 false, false},
        // A close request (Alt+F4, the system menu's close, another program's WM_CLOSE) is the key
        // press it stands for, and never goes on to close the window by itself.
        ExitCase{"CloseWithKeyboardPress", false, false, true, false, false, Mouse(K::CloseRequest), true, true},
        ExitCase{"CloseWithoutKeyboardPress", true, true, false, false, false, Mouse(K::CloseRequest), false, true},
        ExitCase{"EscOnlyIgnoresClose", true, true, true, false, true, Mouse(K::CloseRequest), false, true},
        ExitCase{"ShownCursorCloseEnds", false, false, false, true, false, Mouse(K::CloseRequest), true, true}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// ---- The mouse-move budget ---------------------------------------------------------------------

TEST_F(ShowTest, SixMovesAreToleratedAndTheSeventhEndsTheShow) {
  // The budget is left at its default here, unlike in the table.
  SetExitSwitches(true, false, false, false, false);
  MakeForm();
  for (int i = 0; i < 6; ++i) Send(Mouse(K::MouseMove));
  EXPECT_FALSE(form->Closed());
  // The seventh move overdraws the allowance.
  Send(Mouse(K::MouseMove));
  EXPECT_TRUE(form->Closed());
}

TEST_F(ShowTest, MouseTimerRenewsTheBudgetEveryTwoSeconds) {
  SetExitSwitches(true, false, false, false, false);
  MakeForm();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) Send(Mouse(K::MouseMove));
    // Each timer tick resets the budget to the full allowance. Three rounds of six moves make 18
    // moves in all, and none ends the show.
    app.Advance(TShow::kMouseTimerInterval);
    ASSERT_EQ(form->MouseMoveBudget(), TShow::kMouseMoveAllowance) << "round " << round;
  }
  EXPECT_FALSE(form->Closed());
}

TEST_F(ShowTest, InputIsIgnoredWhileTheWindowIsHidden) {
  SetExitSwitches(true, true, true, false, false);
  MakeForm();
  // A hidden window takes no input: even Esc with KeyboardPress on changes nothing, and the click
  // is not handled.
  host.visible = false;
  EXPECT_FALSE(Send(Mouse(K::LeftButtonDown)));
  Send(Key(27));
  EXPECT_FALSE(form->Closed());
}

// ---- Showing and closing -----------------------------------------------------------------------

TEST_F(ShowTest, ShowingHidesTheCursorGoesOnTopAndStartsTheShow) {
  MakeForm();
  EXPECT_FALSE(backend.cursorVisible);
  // Count falls by one per hide and rises by one per show; -1 is one hide from the start.
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_EQ(host.fullScreenRequests, 1);
  ASSERT_FALSE(host.topmost.empty());
  EXPECT_TRUE(host.topmost.back());
  ASSERT_NE(Slideshow(), nullptr);
  EXPECT_FALSE(Slideshow()->Preview());
  // 320 is the default width of the recording host.
  EXPECT_EQ(Slideshow()->Stage().Width(), 320);
}

TEST_F(ShowTest, ShowCursorKeepsTheCursorVisible) {
  SetExitSwitches(false, false, false, true, false);
  MakeForm();
  EXPECT_TRUE(backend.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), 0);
}

TEST_F(ShowTest, ClosingStopsTheShowShowsTheCursorHidesTheWindowAndEndsTheLoop) {
  MakeForm();
  // Close shows the cursor again, which brings Count back to 0.
  form->Close();
  EXPECT_TRUE(backend.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), 0);
  EXPECT_FALSE(host.visible);
  EXPECT_FALSE(Slideshow()->SlideTimer().Enabled());
  EXPECT_FALSE(Slideshow()->Stage().Busy());
  EXPECT_TRUE(app.Terminated());
  form->Close();  // a second close changes nothing
  EXPECT_EQ(form->Cursor().Count(), 0);
}

TEST_F(ShowTest, OutsideTheShowModeClosingLeavesTheWindowUp) {
  // Only in the show run mode does closing hide the window.
  Startup().RunMode = kRunConfigure;
  MakeForm();
  form->Close();
  EXPECT_TRUE(host.visible);
}

TEST_F(ShowTest, ASuccessfulExitLeavesTheTopmostOff) {
  MakeForm();
  // With no password check set, the backend's default lets the exit through, and the topmost state
  // is turned off last.
  form->TryExit();
  ASSERT_FALSE(host.topmost.empty());
  EXPECT_FALSE(host.topmost.back());
  EXPECT_TRUE(form->Closed());
}

// ---- The password check ------------------------------------------------------------------------

// Without a password check every exit attempt succeeds, and the cursor ends as it was; a show in
// a host window refuses: its host ends it.
TEST_F(ShowTest, ThePasswordCheckAnswersByTheShowsWindow) {
  // HostWindow is set after Start, so VerifySaverPassword reads it when it is called. The check
  // passes only for 0, and the cursor is back at -1 either way.
  for (const std::int32_t hostWindow : {0, 77}) {
    SCOPED_TRACE(hostWindow);
    MakeForm();
    Startup().HostWindow = hostWindow;
    EXPECT_EQ(form->VerifySaverPassword(kShowWindowHandle, true), hostWindow == 0);
    EXPECT_EQ(form->Cursor().Count(), -1);
  }
}

TEST_F(ShowTest, ARefusedPasswordKeepsTheShowOnTopWithTheCursorHiddenAndAFreshBudget) {
  SetExitSwitches(true, false, true, false, false);
  MakeForm();
  int asked = 0;
  bool cursorShownWhileAsked = false;
  // Records, from inside the check, whether the cursor was shown while the password was asked.
  backend.passwordCheck = [&](std::int32_t window) {
    ++asked;
    EXPECT_EQ(window, kShowWindowHandle);
    cursorShownWhileAsked = backend.cursorVisible;
    return false;
  };
  // One move only spends budget; the key is what starts the exit attempt.
  Send(Mouse(K::MouseMove));
  Send(Key('K'));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(cursorShownWhileAsked);
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(host.topmost.back());
  EXPECT_FALSE(backend.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), -1);
  // The refused attempt forgives the move that was spent before it.
  EXPECT_EQ(form->MouseMoveBudget(), TShow::kMouseMoveAllowance);
}

TEST_F(ShowTest, ACloseRequestGoesThroughThePasswordCheck) {
  SetExitSwitches(false, false, true, false, false);
  MakeForm();
  bool allow = false;
  int asked = 0;
  backend.passwordCheck = [&](std::int32_t) {
    ++asked;
    return allow;
  };
  // A close request is handled whether or not the check lets it through; refused, the show stays
  // up and on top.
  EXPECT_TRUE(Send(Mouse(K::CloseRequest)));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(host.topmost.back());
  allow = true;
  EXPECT_TRUE(Send(Mouse(K::CloseRequest)));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(form->Closed());
}

TEST_F(ShowTest, APasswordCheckThatFailsLetsTheShowEnd) {
  MakeForm();
  // A check that throws counts as an allowed exit.
  backend.passwordCheck = [](std::int32_t) -> bool { throw std::runtime_error("no password service"); };
  form->TryExit();
  EXPECT_TRUE(form->Closed());
  // As after any successful exit: one show for the attempt, one for the close.
  EXPECT_EQ(form->Cursor().Count(), 1);
  EXPECT_TRUE(backend.cursorVisible);
}

TEST_F(ShowTest, SaverRunningChangesOnlyTheCursor) {
  MakeForm();  // count -1
  // Starting from -1: (true, true) shows the cursor to 0, (false, true) hides it back to -1, and
  // (false, false) leaves it alone.
  form->SetSaverRunning(true, true);
  EXPECT_EQ(form->Cursor().Count(), 0);
  form->SetSaverRunning(false, true);
  EXPECT_EQ(form->Cursor().Count(), -1);
  form->SetSaverRunning(false, false);
  EXPECT_EQ(form->Cursor().Count(), -1);
  Startup().HostWindow = 5;  // a host window counts as stopping
  form->SetSaverRunning(false, true);
  EXPECT_EQ(form->Cursor().Count(), 0);
}

// ---- Music -------------------------------------------------------------------------------------

TEST_F(ShowTest, TheMusicStartsWithTheShowAndStopsWhenItCloses) {
  auto log = std::make_shared<test::MediaLog>();
  // Every media control the show makes writes to the same log, so the test can see what was played
  // and which control is current.
  backend.mediaControls = [log] { return std::make_unique<test::FakeMediaControl>(log); };
  const std::string track = std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/evening.ogg";
  Settings().PlayMusic = true;
  Settings().MusicList = {track};
  MakeForm();
  ASSERT_EQ(log->played.size(), 1u);
  EXPECT_EQ(log->played.front(), track);
  form->Close();
  // The log keeps the last control made, so its state can be read after Close.
  ASSERT_NE(log->control, nullptr);
  EXPECT_FALSE(log->control->Playing());
}

// ---- The show on the window --------------------------------------------------------------------

TEST_F(ShowTest, TheFirstPictureReachesTheWindowAfterTheFirstTransition) {
  Settings().PictureList = {std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/Aqua.jpg"};
  Settings().EffectSpeed2 = 1;
  MakeForm();
  // 160,100 is the centre of the default 320 by 200 surface.
  const Colour before = host.window.Surface().pixel(160, 100);
  app.Advance(1000);
  EXPECT_FALSE(Slideshow()->Stage().Busy());
  EXPECT_NE(host.window.Surface().pixel(160, 100), before);
  EXPECT_EQ(Slideshow()->PictureIndex(), 0);
}

// ---- Several screens, one show ----------------------------------------------------------------

class TwoScreens : public ShowTest {
 protected:
  void MakeShow() {
    form = std::make_unique<TShow>(app, backend);
    form->AddScreen(host);
    form->AddScreen(second);
    form->Start();
  }
  // 200 by 150, so a stage that took the first screen's size would show up; third, at the default
  // size, is used only by the renumbering test.
  test::RecordingFullscreenHost second{kShowWindowHandle + 1, 200, 150};
  test::RecordingFullscreenHost third{kShowWindowHandle + 2};
};

TEST_F(TwoScreens, EachScreenHasItsOwnStageAtItsOwnSize) {
  MakeShow();
  ASSERT_EQ(form->ScreenCount(), 2u);
  EXPECT_EQ(Slideshow(0)->Stage().Width(), 320);
  EXPECT_EQ(Slideshow(1)->Stage().Width(), 200);
  EXPECT_EQ(Slideshow(1)->Stage().Height(), 150);
  EXPECT_EQ(second.fullScreenRequests, 1);
  // Exactly one topmost request, and it is on.
  EXPECT_EQ(second.topmost, std::vector<bool>{true});
  // One cursor for the whole show: hidden once, not once per screen.
  EXPECT_EQ(form->Cursor().Count(), -1);
}

TEST_F(TwoScreens, OneKeyOnEitherScreenEndsTheShowOnBoth) {
  for (const bool onSecond : {false, true}) {
    SCOPED_TRACE(onSecond);
    // The previous round hid both hosts; each round starts with them visible.
    host.visible = second.visible = true;
    SetExitSwitches(false, false, true, false, false);
    MakeShow();
    Send(Key('A'), onSecond ? &second : &host);
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(host.visible);
    EXPECT_FALSE(second.visible);
    EXPECT_FALSE(Slideshow(0)->SlideTimer().Enabled());
    EXPECT_FALSE(Slideshow(1)->SlideTimer().Enabled());
    EXPECT_TRUE(backend.cursorVisible);
    EXPECT_TRUE(app.Terminated());
  }
}

TEST_F(TwoScreens, TheMouseMoveAllowanceIsOneForTheWholeShow) {
  SetExitSwitches(true, false, false, false, false);
  MakeShow();
  // Three moves on each screen spend six from the shared budget; the seventh, on either screen,
  // ends the show.
  for (int i = 0; i < 3; ++i) Send(Mouse(K::MouseMove), &host);
  for (int i = 0; i < 3; ++i) Send(Mouse(K::MouseMove), &second);
  EXPECT_FALSE(form->Closed());
  Send(Mouse(K::MouseMove), &second);
  EXPECT_TRUE(form->Closed());
}

TEST_F(TwoScreens, ThePasswordIsAskedOnceInFrontOfTheScreenTheInputCameFrom) {
  SetExitSwitches(false, false, true, false, false);
  MakeShow();
  std::vector<std::int32_t> askedIn;
  bool everyScreenLetGoOfTheTop = false;
  backend.passwordCheck = [&](std::int32_t window) {
    askedIn.push_back(window);
    // Taken while the password is being asked: both screens must have given up the top, not only
    // the one that got the key.
    everyScreenLetGoOfTheTop = !host.topmost.back() && !second.topmost.back();
    return false;
  };
  Send(Key('A'), &second);
  // Only the handle of the screen that got the key is asked in, and only once.
  EXPECT_EQ(askedIn, std::vector<std::int32_t>{second.handle});
  EXPECT_TRUE(everyScreenLetGoOfTheTop);
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(host.topmost.back());
  EXPECT_TRUE(second.topmost.back());
  EXPECT_FALSE(backend.cursorVisible);
}

TEST_F(TwoScreens, AScreenThatGoesEndsItsStageAndTheShowGoesOn) {
  Settings().PictureList = {std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/Aqua.jpg",
                            std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/Aqua.jpg"};
  Settings().EffectSpeed2 = 1;
  // With a one-unit image interval, five more virtual seconds are enough for the remaining screen
  // to move to its next picture.
  Settings().ImageInterval = 1;
  MakeShow();
  app.Advance(500);
  // Removing a screen hides its host.
  form->RemoveScreen(second);
  ASSERT_EQ(form->ScreenCount(), 1u);
  EXPECT_FALSE(second.visible);
  EXPECT_FALSE(form->Closed());
  // The remaining screen goes on to its next picture.
  const std::int32_t before = Slideshow(0)->PictureIndex();
  app.Advance(5000);
  EXPECT_NE(Slideshow(0)->PictureIndex(), before);
  EXPECT_FALSE(app.Terminated());
  // The last screen gone leaves nothing to show on: the show ends.
  form->RemoveScreen(host);
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(app.Terminated());
}

TEST_F(TwoScreens, AScreenAddedDuringTheShowStartsAtOnce) {
  form = std::make_unique<TShow>(app, backend);
  form->AddScreen(host);
  form->Start();
  app.Advance(1000);
  // A screen added after Start gets its slideshow, full-screen request and topmost at once. The
  // shared cursor is not hidden again, so Count stays -1.
  form->AddScreen(second);
  ASSERT_NE(Slideshow(1), nullptr);
  EXPECT_EQ(second.fullScreenRequests, 1);
  EXPECT_EQ(second.topmost, std::vector<bool>{true});
  EXPECT_EQ(form->Cursor().Count(), -1);
}

// The settings' MultiMonitor chooses what the monitors beside the main one show.
TEST_F(TwoScreens, InListOrderTheMonitorsShowDifferentPicturesAndMainOnlyKeepsTheOthersBlack) {
  const std::string nature = std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/";
  Settings().PictureList = {nature + "Aqua.jpg", nature + "Aqua.jpg", nature + "Aqua.jpg", nature + "Aqua.jpg"};
  Settings().EffectSpeed2 = 1;
  Settings().RandomImage = false;
  // Each choice builds a fresh show on the same two hosts; the four identical paths give the list
  // four entries to step through in order.
  for (const MonitorChoice choice : {MonitorChoice::OwnPictures, MonitorChoice::SamePicture, MonitorChoice::MainOnly}) {
    SCOPED_TRACE(static_cast<int>(choice));
    Settings().MultiMonitor = static_cast<std::int32_t>(choice);
    // The desktop under the second window, till the show paints it.
    for (std::int32_t y = 0; y < 150; ++y)
      for (std::int32_t x = 0; x < 200; ++x) second.window.Surface().setPixel(x, y, 0xC0C0C0);
    // The second surface was filled grey (0xC0C0C0) just before, so black pixels can only come
    // from the show.
    MakeShow();
    app.Advance(5000);
    ASSERT_NE(Slideshow(0), nullptr);
    EXPECT_GE(Slideshow(0)->PictureIndex(), 0);
    if (choice == MonitorChoice::MainOnly) {
      EXPECT_EQ(Slideshow(1), nullptr);
      // Under MainOnly the second screen has no slideshow, yet its corners and centre are painted
      // black, with the low 24 bits zero.
      for (const Point at : {Point{0, 0}, Point{100, 75}, Point{199, 149}})
        EXPECT_EQ(second.window.Surface().pixel(at.x, at.y) & 0xFFFFFFu, 0u) << at.x << "," << at.y;
    } else {
      ASSERT_NE(Slideshow(1), nullptr);
      EXPECT_GE(Slideshow(1)->PictureIndex(), 0);
      // Both screens show a picture; they show the same one only under SamePicture.
      EXPECT_EQ(Slideshow(0)->PictureIndex() == Slideshow(1)->PictureIndex(), choice == MonitorChoice::SamePicture);
    }
    // Destroys this round's show before the next round starts.
    form.reset();
  }
}

TEST_F(TwoScreens, AScreenAddedAfterAnotherWentTakesTheFreeMonitorNumber) {
  MakeShow();
  form->RemoveScreen(host);
  // The screen that stays keeps its number 1; the third screen takes the freed number 0.
  EXPECT_EQ(form->Screen(0).Monitor(), 1u);
  EXPECT_EQ(form->AddScreen(third).Monitor(), 0u);
}

// ---- The run sequence --------------------------------------------------------------------------

// A backend whose user presses a key as soon as the show is up.
class KeyAtOnceBackend : public test::RecordingShowBackend {
 public:
  // Keeps the show so that ShowStarted can send it input.
  bool OpenScreens(TShow& show) override {
    show_ = &show;
    return RecordingShowBackend::OpenScreens(show);
  }
  void ShowStarted() override {
    bool handled = false;
    // Sends 'A' to the first screen handed to the show, so screens must not be empty.
    show_->Input(*screens.front(), FormMessage{FormMessageKind::KeyDown, 'A', 0}, handled);
  }
  TShow* show_ = nullptr;
};

TEST_F(ShowTest, TheSequenceRunsTheShowAndTakesEverythingDownInOrder) {
  auto log = std::make_shared<test::MediaLog>();
  KeyAtOnceBackend keyAtOnce;
  keyAtOnce.mediaControls = [log] { return std::make_unique<test::FakeMediaControl>(log); };
  test::RecordingFullscreenHost second{kShowWindowHandle + 1};
  keyAtOnce.screens = {&host, &second};
  Settings().PlayMusic = true;
  Settings().MusicList = {std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/evening.ogg"};
  SetExitSwitches(false, false, true, false, false);
  // With KeyboardPress on, the key sent on start ends the run, and RunShowOn returns true.
  EXPECT_TRUE(RunShowOn(keyAtOnce, app));
  EXPECT_EQ(log->played.size(), 1u);
  EXPECT_FALSE(host.visible);
  EXPECT_FALSE(second.visible);
  // Routing is stopped once and the screens are closed once for the whole run, not once per
  // screen.
  EXPECT_EQ(keyAtOnce.stopped, 1);
  EXPECT_EQ(keyAtOnce.closed, 1);
  // The music's players went with the show, before the application.
  EXPECT_EQ(log->control, nullptr);
  // A null log control means the show's control was destroyed; MediaPlayer is null as well by the
  // time RunShowOn returns.
  EXPECT_EQ(MediaPlayer, nullptr);
  EXPECT_TRUE(keyAtOnce.cursorVisible);
}

TEST_F(ShowTest, ASequenceWithoutAWindowRunsNothing) {
  // No screens given, so OpenScreens returns false. RunShowOn then fails but still closes the
  // screens once and leaves the application running.
  EXPECT_FALSE(RunShowOn(backend, app));
  EXPECT_EQ(backend.closed, 1);
  EXPECT_FALSE(app.Terminated());
}

}  // namespace
}  // namespace tavrel
