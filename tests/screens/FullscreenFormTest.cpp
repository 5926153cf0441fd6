/*
 * Drives a TFullscreenForm on a headless VirtualApplication and a recording host, feeding it
 * FormMessages through ApplicationEventsMessage. Each test then reads back whether the form
 * closed, whether the application loop ended, the cursor's show count and the topmost requests.
 * Every test sets its exit switches and settings before MakeForm shows the form. The tests cover
 * the per-input exit rules, the mouse-move budget that the mouse timer renews, showing and
 * closing, the password check with its refusal and failure paths, music start and stop, and the
 * first picture reaching the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenTestSupport.h"
#include "support/FakeMediaControl.h"
#include "music/MusicPlaylist.h"
#include "backends/headless/VirtualApplication.h"
#include "screens/FullscreenForm.h"

namespace tavrel {
namespace {

using test::kShowWindowHandle;

// Builds a key message with the virtual key in the second field and zero in the third; the kind
// defaults to an ordinary key press.
FormMessage Key(std::int32_t virtualKey, FormMessageKind kind = FormMessageKind::KeyDown) {
  return {kind, virtualKey, 0};
}
// A mouse message carries no key and no parameter, so both are zero.
FormMessage Mouse(FormMessageKind kind) { return {kind, 0, 0}; }

class FullscreenFormTest : public test::ScreenTest {
 protected:
  // Creates the form against this fixture's host and application and shows it at once, so switches
  // and settings must already be in place.
  void MakeForm() {
    form = std::make_unique<TFullscreenForm>(host, app);
    form->FormShow();
  }
  // Starts the flag at false, so a message the form leaves untouched reads as passed on rather
  // than handled.
  bool Send(const FormMessage& message) {
    bool handled = false;
    form->ApplicationEventsMessage(message, handled);
    return handled;
  }
  // Resetting the form here destroys it before the base class's teardown runs, instead of at
  // fixture destruction afterwards.
  void TearDown() override {
    form.reset();
    test::ScreenTest::TearDown();
  }

  VirtualApplication app;
  test::RecordingFullscreenHost host;
  // Empty until MakeForm; each MakeForm call replaces any earlier form.
  std::unique_ptr<TFullscreenForm> form;
};

// ---- The exit rules, one input at a time ------------------------------------------------------

struct ExitCase {
  const char* name;
  // The five exit switches, in the order SetExitSwitches takes them.
  bool mouseMove, mousePress, keyboardPress, showCursor, escOnly;
  FormMessage message;
  bool ends;     // the input closes the window
  bool handled;  // the input goes no further
};

class ExitRules : public FullscreenFormTest, public ::testing::WithParamInterface<ExitCase> {};

// Each row sets the switches, shows a form and sends one message. The end is checked on both the
// form and the application, because closing the show also terminates the loop.
TEST_P(ExitRules, OneInputEndsTheShowOrNot) {
  const ExitCase& c = GetParam();
  SetExitSwitches(c.mouseMove, c.mousePress, c.keyboardPress, c.showCursor, c.escOnly);
  MakeForm();
  MouseMoveBudget = 0;  // a mouse move counts at once
  EXPECT_EQ(Send(c.message), c.handled);
  EXPECT_EQ(form->Closed(), c.ends);
  EXPECT_EQ(app.Terminated(), c.ends);
}

using K = FormMessageKind;
// EscOnly and ShowCursor override the three mouse and keyboard switches. A click that ends the
// show is also consumed (handled true), while a key that ends it still passes on. Only the
// screen-save system command is swallowed, and a close request is always handled whether or not it
// ends the show.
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

TEST_F(FullscreenFormTest, SixMovesAreToleratedAndTheSeventhEndsTheShow) {
  // Starting from the budget the form sets when shown, six moves only spend it and the seventh
  // ends the show.
  SetExitSwitches(true, false, false, false, false);
  MakeForm();
  for (int i = 0; i < 6; ++i) Send(Mouse(K::MouseMove));
  EXPECT_FALSE(form->Closed());
  Send(Mouse(K::MouseMove));
  EXPECT_TRUE(form->Closed());
}

TEST_F(FullscreenFormTest, MouseTimerRenewsTheBudgetEveryTwoSeconds) {
  SetExitSwitches(true, false, false, false, false);
  MakeForm();
  // Six moves per round spend most of the budget. Advancing the virtual clock by one timer
  // interval must restore the full allowance each time, so eighteen moves in all never close the
  // window.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) Send(Mouse(K::MouseMove));
    app.Advance(TFullscreenForm::kMouseTimerInterval);
    ASSERT_EQ(MouseMoveBudget, TFullscreenForm::kMouseMoveAllowance) << "round " << round;
  }
  EXPECT_FALSE(form->Closed());
}

// With host.visible false the click is reported as not handled, and even the key, with keyboard
// press on, leaves the form open.
TEST_F(FullscreenFormTest, InputIsIgnoredWhileTheWindowIsHidden) {
  SetExitSwitches(true, true, true, false, false);
  MakeForm();
  host.visible = false;
  EXPECT_FALSE(Send(Mouse(K::LeftButtonDown)));
  Send(Key(27));
  EXPECT_FALSE(form->Closed());
}

// ---- Showing and closing -----------------------------------------------------------------------

TEST_F(FullscreenFormTest, ShowingHidesTheCursorGoesOnTopAndStartsTheShow) {
  // With the default switches, FormShow hides the cursor (count -1), asks once for full screen,
  // puts the show window on top and starts a non-preview slideshow whose stage is 320 wide.
  MakeForm();
  EXPECT_FALSE(host.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_EQ(host.fullScreenRequests, 1);
  ASSERT_FALSE(topmost.empty());
  EXPECT_EQ(topmost.back(), std::make_pair(kShowWindowHandle, true));
  ASSERT_NE(form->Slideshow(), nullptr);
  EXPECT_FALSE(form->Slideshow()->Preview());
  EXPECT_EQ(form->Slideshow()->Stage().Width(), 320);
}

// With show cursor on, FormShow leaves the count at 0 instead of hiding the cursor.
TEST_F(FullscreenFormTest, ShowCursorKeepsTheCursorVisible) {
  SetExitSwitches(false, false, false, true, false);
  MakeForm();
  EXPECT_TRUE(host.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), 0);
}

TEST_F(FullscreenFormTest, ClosingStopsTheShowShowsTheCursorHidesTheWindowAndEndsTheLoop) {
  // Close reverses the show: the count goes from -1 back to 0, the window hides, the slide timer
  // stops, the stage goes idle and the application terminates.
  MakeForm();
  form->Close();
  EXPECT_TRUE(host.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), 0);
  EXPECT_FALSE(host.visible);
  EXPECT_FALSE(form->Slideshow()->SlideTimer().Enabled());
  EXPECT_FALSE(form->Slideshow()->Stage().Busy());
  EXPECT_TRUE(app.Terminated());
  form->Close();  // a second close changes nothing
  // A count still at 0 shows the repeated Close did not raise it to 1.
  EXPECT_EQ(form->Cursor().Count(), 0);
}

TEST_F(FullscreenFormTest, OutsideTheShowModeClosingLeavesTheWindowUp) {
  // Under kRunConfigure instead of the show run mode, Close leaves the host window visible.
  Startup().RunMode = kRunConfigure;
  MakeForm();
  form->Close();
  EXPECT_TRUE(host.visible);
}

TEST_F(FullscreenFormTest, ASuccessfulExitLeavesTheTopmostOff) {
  MakeForm();
  // With no password check installed, TryExit succeeds, and its last topmost request takes the
  // window off top.
  form->TryExit();
  ASSERT_FALSE(topmost.empty());
  EXPECT_EQ(topmost.back(), std::make_pair(kShowWindowHandle, false));
  EXPECT_TRUE(form->Closed());
}

// ---- The password check ------------------------------------------------------------------------

// Without a password check every exit attempt succeeds, and the cursor is not touched; a show in
// a host window refuses: its host ends it.
TEST_F(FullscreenFormTest, ThePasswordCheckAnswersByTheShowsWindow) {
  // Runs once without a host window (0) and once with a nonzero one. The answer is true only for
  // 0, and the count stays at -1 both times.
  for (const std::int32_t hostWindow : {0, 77}) {
    SCOPED_TRACE(hostWindow);
    // HostWindow is set after MakeForm, so the different answers show the check reads it at call
    // time, not at show time.
    MakeForm();
    Startup().HostWindow = hostWindow;
    EXPECT_EQ(form->VerifySaverPassword(kShowWindowHandle, true), hostWindow == 0);
    EXPECT_EQ(form->Cursor().Count(), -1);
  }
}

TEST_F(FullscreenFormTest, ARefusedPasswordKeepsTheShowOnTopWithTheCursorHiddenAndAFreshBudget) {
  // Mouse move and keyboard press are on, so a move can spend budget before the key press triggers
  // the password check.
  SetExitSwitches(true, false, true, false, false);
  MakeForm();
  int asked = 0;
  bool cursorShownWhileAsked = false;
  // The check counts its calls, confirms it gets the show window, notes whether the cursor was
  // visible while asking, and then refuses.
  form->SaverPasswordCheck = [&](std::int32_t window) {
    ++asked;
    EXPECT_EQ(window, kShowWindowHandle);
    cursorShownWhileAsked = host.cursorVisible;
    return false;
  };
  // One move lowers the budget below the allowance, so a later full budget proves the refused
  // attempt refilled it.
  Send(Mouse(K::MouseMove));
  Send(Key('K'));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(cursorShownWhileAsked);
  EXPECT_FALSE(form->Closed());
  // After the refusal the form is back on top, the cursor is hidden again at -1 and the budget is
  // full, as at show time.
  EXPECT_EQ(topmost.back(), std::make_pair(kShowWindowHandle, true));
  EXPECT_FALSE(host.cursorVisible);
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_EQ(MouseMoveBudget, TFullscreenForm::kMouseMoveAllowance);
}

TEST_F(FullscreenFormTest, ACloseRequestGoesThroughThePasswordCheck) {
  SetExitSwitches(false, false, true, false, false);
  MakeForm();
  bool allow = false;
  int asked = 0;
  form->SaverPasswordCheck = [&](std::int32_t) {
    ++asked;
    return allow;
  };
  // A refused close request is still handled, so it never closes the window on its own, and the
  // form stays open and on top.
  EXPECT_TRUE(Send(Mouse(K::CloseRequest)));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form->Closed());
  EXPECT_EQ(topmost.back(), std::make_pair(kShowWindowHandle, true));
  // Allowing the second attempt closes the form through the same path, with one more call to the
  // check.
  allow = true;
  EXPECT_TRUE(Send(Mouse(K::CloseRequest)));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(form->Closed());
}

TEST_F(FullscreenFormTest, APasswordCheckThatFailsLetsTheShowEnd) {
  MakeForm();
  // A check that throws counts as allowing the exit, so the show still ends.
  form->SaverPasswordCheck = [](std::int32_t) -> bool { throw std::runtime_error("no password service"); };
  form->TryExit();
  EXPECT_TRUE(form->Closed());
  // As after any successful exit: one show for the attempt, one for the close.
  EXPECT_EQ(form->Cursor().Count(), 1);
  EXPECT_TRUE(host.cursorVisible);
}

TEST_F(FullscreenFormTest, SaverRunningChangesOnlyTheCursor) {
  MakeForm();  // count -1
  // True shows the cursor (-1 to 0) and false hides it again; with the second argument false, the
  // call changes nothing.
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

TEST_F(FullscreenFormTest, TheMusicStartsWithTheShowAndStopsWhenItCloses) {
  // The fake control writes into a shared log that outlives it, so the test can read what was
  // played and whether it still plays after Close.
  auto log = std::make_shared<test::MediaLog>();
  SetMediaControlFactory([log] { return std::make_unique<test::FakeMediaControl>(log); });
  const std::string track = std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/evening.ogg";
  Settings().PlayMusic = true;
  Settings().MusicList = {track};
  MakeForm();
  // Showing the form starts exactly one track, the one in MusicList.
  ASSERT_EQ(log->played.size(), 1u);
  EXPECT_EQ(log->played.front(), track);
  form->Close();
  ASSERT_NE(log->control, nullptr);
  EXPECT_FALSE(log->control->Playing());
  // The players and the factory are reset so later tests do not inherit this fake.
  FreeMusicPlayers();
  SetMediaControlFactory(nullptr);
}

// ---- The show on the window --------------------------------------------------------------------

TEST_F(FullscreenFormTest, TheFirstPictureReachesTheWindowAfterTheFirstTransition) {
  // One picture and effect speed 1. The pixel at x 160, half the stage width, is sampled before
  // any time passes.
  Settings().PictureList = {std::string(TAVREL_SOURCE_DIR) + "/samples/Nature/Aqua.jpg"};
  Settings().EffectSpeed2 = 1;
  MakeForm();
  const Colour before = host.window.Surface().pixel(160, 100);
  // One virtual second lets the first transition finish at this speed. The changed pixel shows the
  // picture reached the host window's surface, and with a single picture the index stays 0.
  app.Advance(1000);
  EXPECT_FALSE(form->Slideshow()->Stage().Busy());
  EXPECT_NE(host.window.Surface().pixel(160, 100), before);
  EXPECT_EQ(form->Slideshow()->PictureIndex(), 0);
}

}  // namespace
}  // namespace tavrel
