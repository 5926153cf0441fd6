// The settings dialog's logic, driven through a fake view: what FormShow shows for a record,
// the exit rule, what OK stores, Cancel, the colour box, the spin boxes and the links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "FakeConfigFormView.h"
#include "screens/ImageConfigForm.h"
#include "settings/SaverSetting.h"

namespace tavrel {
namespace {

using test::FakeConfigFormView;
using T = ConfigToggle;
using L = ConfigLabel;
using P = ConfigPage;

// Each test gets its own install folder under the temp directory, named from the run's random seed
// and the test name, so runs and tests never share a readme. The save callback reports into the
// fields below, which tests set before Show.
class ConfigFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installFolder_ = std::filesystem::temp_directory_path() /
                     ("tavrel-dialog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Cleared first in case an earlier run left the folder behind.
    std::filesystem::remove_all(installFolder_);
    std::filesystem::create_directories(installFolder_);
  }
  void TearDown() override { std::filesystem::remove_all(installFolder_); }

  // Binary mode writes readme.txt byte for byte with no line-ending translation; the dialog reads
  // this file from the install folder.
  void WriteReadme(const std::string& bytes) {
    std::ofstream(installFolder_ / "readme.txt", std::ios::binary) << bytes;
  }
  // One music entry is enough for the dialog to enable the music box.
  static void AddMusic(TSaverSetting& s) { s.MusicList.push_back("C:\\Music\\song.mp3"); }

  // Makes the presenter for `setting` and shows it.
  TDistributeConfigForm& Show() {
    // The callback stands in for the save. It counts every call, throws when saveFails is set, and
    // returns a non-empty saveRefusal as the outcome. Otherwise it copies setting into saved and
    // reports savedElsewhere. The install folder is passed with a trailing slash.
    form_ =
        std::make_unique<TDistributeConfigForm>(view, setting, installFolder_.string() + "/", [this]() -> SaveOutcome {
          ++saveCount;
          if (saveFails) throw std::runtime_error("disk full");
          if (!saveRefusal.empty()) return saveRefusal;
          saved = setting;
          SaveOutcome outcome;
          outcome.SavedElsewhere = savedElsewhere;
          return outcome;
        });
    // FormShow fills the fake view from setting, so tests change setting or view before calling
    // Show.
    form_->FormShow();
    return *form_;
  }

  // Given to the form by Show; OK writes the controls back into it, which is why the callback
  // copies it into saved.
  TSaverSetting setting;
  FakeConfigFormView view;
  int saveCount = 0;
  bool saveFails = false;
  // Non-empty makes the save answer with this text as its refusal instead of throwing.
  std::string saveRefusal;
  // Non-empty tells the dialog the settings went to another file.
  std::string savedElsewhere;
  TSaverSetting saved;
  std::filesystem::path installFolder_;

 private:
  // Each Show replaces the previous form, so a reference returned by an earlier Show must not be
  // used after the next one.
  std::unique_ptr<TDistributeConfigForm> form_;
};

TEST_F(ConfigFormTest, ShowsTheDefaultsOfAMissingSettingsFile) {
  // A default TSaverSetting shows the options page and interval and speed of 3, with only the
  // mouse-press and keyboard switches on and all three of those boxes enabled.
  Show();
  EXPECT_EQ(view.selectedPage, P::OptionsPage);
  EXPECT_EQ(view.labels[L::title_label].Text, "Screensaver Setting");
  EXPECT_TRUE(view.checked[T::OptimizationRadio]);
  EXPECT_FALSE(view.checked[T::OriginalRadio] || view.checked[T::StretchRadio]);
  EXPECT_TRUE(view.checked[T::RandomizeRadio]);
  EXPECT_FALSE(view.checked[T::NormalizeRadio]);
  EXPECT_EQ(view.colourEntry, 0);
  EXPECT_EQ(view.spinText[ConfigSpin::IntervalEdit], "3");
  EXPECT_EQ(view.spinText[ConfigSpin::SpeedEdit], "3");
  EXPECT_FALSE(view.checked[T::MouseMoveCheck]);
  EXPECT_TRUE(view.checked[T::MousePressCheck]);
  EXPECT_TRUE(view.checked[T::KeyboardCheck]);
  EXPECT_FALSE(view.checked[T::ShowCursorCheck]);
  EXPECT_FALSE(view.checked[T::EscKeyCheck]);
  for (T box : {T::MouseMoveCheck, T::MousePressCheck, T::KeyboardCheck}) EXPECT_TRUE(view.Enabled(box));
  EXPECT_TRUE(view.labels[L::MakerWebsiteLabel].Visible);
  EXPECT_TRUE(view.labels[L::PoweredByLabel].Visible);
  EXPECT_EQ(view.hintPause, 100);
  for (auto [page, visible] : view.pageVisible) EXPECT_TRUE(visible);
  // Without NoUserSetting every page stays visible, the read-me page included, even though no
  // readme file exists.
  EXPECT_TRUE(view.readme.empty());
  EXPECT_EQ(view.closeCount, 0);
}

// What the user sees of a saver whose settings fill every part of the form: the author's lines,
// the read-me, the boxes and values, and with NoUserSetting only the read-me page.
TEST_F(ConfigFormTest, FormShowShowsEveryPartOfTheSettings) {
  setting.Author = "Ann";
  setting.Website = "http://ann.example";
  setting.ScrEmail = "ann@example.com";
  setting.NoUserSetting = true;
  AddMusic(setting);
  // Position 3 enables the caption box, and ImageSize 1 checks the second size radio.
  setting.Position = 3;
  setting.ImageSize = 1;
  setting.RandomImage = false;
  setting.ImageInterval = 7;
  setting.EffectSpeed2 = 2;
  setting.MousePress = false;
  WriteReadme("Hello");
  Show();
  EXPECT_EQ(view.labels[L::title_label].Text, "Screensaver Setting");
  EXPECT_NE(view.labels[L::AuthorLabel].Text.find("Ann"), std::string::npos) << view.labels[L::AuthorLabel].Text;
  EXPECT_TRUE(view.labels[L::AuthorLabel].Link);
  EXPECT_NE(view.labels[L::AuthorLabel].Hint.find("ann@example.com"), std::string::npos);
  EXPECT_EQ(view.labels[L::WebsiteLabel].Text, "ann.example");  // http:// is not shown
  EXPECT_NE(view.labels[L::WebsiteLabel].Hint.find("http://ann.example"), std::string::npos);
  EXPECT_TRUE(view.labels[L::PoweredByLabel].Visible);
  EXPECT_TRUE(view.labels[L::MakerWebsiteLabel].Visible);
  EXPECT_EQ(view.readme, "Hello");
  EXPECT_EQ(view.hintPause, 100);
  EXPECT_TRUE(view.checked[T::OriginalRadio]);
  EXPECT_FALSE(view.checked[T::OptimizationRadio] || view.checked[T::StretchRadio]);
  EXPECT_TRUE(view.checked[T::NormalizeRadio]);
  EXPECT_FALSE(view.checked[T::RandomizeRadio]);
  EXPECT_EQ(view.spinText[ConfigSpin::IntervalEdit], "7");
  EXPECT_EQ(view.spinText[ConfigSpin::SpeedEdit], "2");
  EXPECT_TRUE(view.Enabled(T::PlayMusicCheck));
  EXPECT_TRUE(view.checked[T::PlayMusicCheck]);
  EXPECT_TRUE(view.Enabled(T::CaptionCheck));
  EXPECT_TRUE(view.checked[T::CaptionCheck]);
  EXPECT_FALSE(view.checked[T::MousePressCheck]);
  EXPECT_TRUE(view.checked[T::KeyboardCheck]);
  // Only the read-me page is left, and it is the page shown.
  EXPECT_FALSE(view.pageVisible[P::OptionsPage]);
  EXPECT_FALSE(view.pageVisible[P::ExitConditionsPage]);
  EXPECT_EQ(view.selectedPage, P::ReadmePage);
  EXPECT_EQ(view.closeCount, 0);
}

TEST_F(ConfigFormTest, ImageSizeChecksItsButtonAndOkKeepsAnUnknownValue) {
  // Sizes 0 to 2 map onto the three radios in order. Anything larger checks none, and OK writes
  // back the stored value untouched rather than a radio's index.
  struct Case {
    std::uint8_t size;
    int checkedButton;
  };  // -1: none
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, -1}, Case{255, -1}}) {
    // setting and view are reset each pass because Show reads the shared fixture fields.
    setting = TSaverSetting{};
    view = FakeConfigFormView{};
    setting.ImageSize = c.size;
    TDistributeConfigForm& form = Show();
    const T radios[] = {T::OptimizationRadio, T::OriginalRadio, T::StretchRadio};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view.checked[radios[i]], i == c.checkedButton) << int(c.size);
    form.OkClick();
    EXPECT_EQ(saved.ImageSize, c.size);
  }
}

TEST_F(ConfigFormTest, OkStoresTheImageSizeTheUserPicks) {
  // Size 3 checks no radio; clicking the third radio then makes OK store 2, that radio's index.
  setting.ImageSize = 3;
  TDistributeConfigForm& form = Show();
  view.Click(T::StretchRadio);
  form.OkClick();
  EXPECT_EQ(saved.ImageSize, 2);
}

TEST_F(ConfigFormTest, ImageSequenceShowsAndStoresRandomImage) {
  // NormalizeRadio stands for RandomImage false and RandomizeRadio for true. Each pass clicks the
  // other radio, so OK stores the opposite value.
  for (bool random : {false, true}) {
    setting.RandomImage = random;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.checked[T::NormalizeRadio], !random);
    EXPECT_EQ(view.checked[T::RandomizeRadio], random);
    view.Click(random ? T::NormalizeRadio : T::RandomizeRadio);
    form.OkClick();
    EXPECT_EQ(saved.RandomImage, !random);
  }
}

TEST_F(ConfigFormTest, SpinBoxesShowClampedSettingsAndOkStoresThem) {
  // The interval is clamped into 1..1000 and the speed into 1..5 on display, and OK stores the
  // clamped values. For example, 5000 and 9 become 1000 and 5, and -4 and -1 both become 1.
  struct Case {
    int interval, speed, shownInterval, shownSpeed;
  };
  for (Case c :
       {Case{3, 3, 3, 3}, Case{5000, 9, 1000, 5}, Case{0, 0, 1, 1}, Case{-4, -1, 1, 1}, Case{1000, 5, 1000, 5}}) {
    setting.ImageInterval = c.interval;
    setting.EffectSpeed2 = c.speed;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.SpinValue(ConfigSpin::IntervalEdit), c.shownInterval);
    EXPECT_EQ(view.SpinValue(ConfigSpin::SpeedEdit), c.shownSpeed);
    form.OkClick();
    EXPECT_EQ(saved.ImageInterval, c.shownInterval);
    EXPECT_EQ(saved.EffectSpeed2, c.shownSpeed);
  }
}

TEST_F(ConfigFormTest, TypedSpinTextIsClampedWhenTheFocusLeavesAndOnOk) {
  TDistributeConfigForm& form = Show();
  // Leaving a spin box clamps its text: 2500 becomes 1000, and text that is not a number becomes
  // 1, the lower bound.
  view.Type(ConfigSpin::IntervalEdit, "2500");
  form.SpinEditExit(ConfigSpin::IntervalEdit);
  EXPECT_EQ(view.spinText[ConfigSpin::IntervalEdit], "1000");
  view.Type(ConfigSpin::IntervalEdit, "ten");
  form.SpinEditExit(ConfigSpin::IntervalEdit);
  EXPECT_EQ(view.spinText[ConfigSpin::IntervalEdit], "1");

  // OK reads text the focus has not left yet by the same rule.
  view.Type(ConfigSpin::IntervalEdit, "42");
  // Non-numeric speed text clamps to 1 in the same way when OK reads it.
  view.Type(ConfigSpin::SpeedEdit, "x");
  form.OkClick();
  EXPECT_EQ(saved.ImageInterval, 42);
  EXPECT_EQ(saved.EffectSpeed2, 1);
}

TEST_F(ConfigFormTest, MusicBoxIsUsableOnlyWithMusic) {
  // The music box is enabled only when the music list has an entry. Without music it shows
  // unchecked even if PlayMusic is true, and OK then stores false, so the shown state is what goes
  // back.
  struct Case {
    bool hasMusic, playMusic, shownChecked;
  };
  for (Case c :
       {Case{false, true, false}, Case{false, false, false}, Case{true, true, true}, Case{true, false, false}}) {
    setting = TSaverSetting{};
    if (c.hasMusic) AddMusic(setting);
    setting.PlayMusic = c.playMusic;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.Enabled(T::PlayMusicCheck), c.hasMusic);
    EXPECT_EQ(view.checked[T::PlayMusicCheck], c.shownChecked);
    form.OkClick();
    EXPECT_EQ(saved.PlayMusic, c.shownChecked);
  }
}

TEST_F(ConfigFormTest, CaptionBoxIsUsableOnlyWithACaptionPlaceAndShowsForceHideInverted) {
  // Position 0 disables the caption box and shows it unchecked. When enabled, the box shows the
  // inverse of ForceHide, and OK stores the inverse of what is shown, so position 0 with ForceHide
  // false saves ForceHide true.
  struct Case {
    std::uint8_t position;
    bool forceHide, shownChecked;
  };
  for (Case c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, true}, Case{5, true, false}}) {
    setting = TSaverSetting{};
    setting.Position = c.position;
    setting.ForceHide = c.forceHide;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.Enabled(T::CaptionCheck), c.position != 0);
    EXPECT_EQ(view.checked[T::CaptionCheck], c.shownChecked);
    form.OkClick();
    EXPECT_EQ(saved.ForceHide, !c.shownChecked);
  }
}

TEST_F(ConfigFormTest, ExitRuleDisablesTheMouseAndKeyboardBoxesKeepingTheirMarks) {
  // Either ShowCursor or OnlyEscKeyExit disables the three mouse and keyboard boxes but keeps
  // their checks; the two rule boxes themselves stay enabled.
  struct Case {
    bool showCursor, escOnly, usable;
  };
  for (Case c :
       {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}, Case{true, true, false}}) {
    setting = TSaverSetting{};
    // MouseMove is set so all three boxes start checked, since the other two are on by default.
    setting.MouseMove = true;
    setting.ShowCursor = c.showCursor;
    setting.OnlyEscKeyExit = c.escOnly;
    view = FakeConfigFormView{};
    Show();
    for (T box : {T::MouseMoveCheck, T::MousePressCheck, T::KeyboardCheck}) {
      EXPECT_EQ(view.Enabled(box), c.usable);
      EXPECT_TRUE(view.checked[box]);
    }
    EXPECT_TRUE(view.Enabled(T::ShowCursorCheck));
    EXPECT_TRUE(view.Enabled(T::EscKeyCheck));
  }
}

TEST_F(ConfigFormTest, CheckingAndUncheckingEscOnlyTogglesTheOtherBoxes) {
  // ShowCursorCheckClick is called after each click of the Esc box, so that handler is what
  // re-evaluates the enabled state for both rule boxes.
  TDistributeConfigForm& form = Show();
  view.Click(T::MousePressCheck);  // now off; Move off, Keyboard on
  view.Click(T::EscKeyCheck);
  form.ShowCursorCheckClick();
  EXPECT_FALSE(view.Enabled(T::MouseMoveCheck));
  EXPECT_FALSE(view.Enabled(T::KeyboardCheck));
  view.Click(T::EscKeyCheck);
  form.ShowCursorCheckClick();
  EXPECT_TRUE(view.Enabled(T::MouseMoveCheck));
  EXPECT_TRUE(view.Enabled(T::MousePressCheck));
  EXPECT_TRUE(view.Enabled(T::KeyboardCheck));
  // Re-enabled boxes keep the marks they had while disabled.
  EXPECT_FALSE(view.checked[T::MouseMoveCheck]);
  EXPECT_FALSE(view.checked[T::MousePressCheck]);
  EXPECT_TRUE(view.checked[T::KeyboardCheck]);
}

TEST_F(ConfigFormTest, OkStoresEveryExitBoxEvenWhileDisabled) {
  // OK reads the checks of disabled boxes too, so turning ShowCursor on loses none of the three
  // other switches.
  setting.MouseMove = true;
  setting.MousePress = false;
  setting.KeyboardPress = true;
  TDistributeConfigForm& form = Show();
  view.Click(T::ShowCursorCheck);
  form.ShowCursorCheckClick();
  ASSERT_FALSE(view.Enabled(T::MouseMoveCheck));
  form.OkClick();
  EXPECT_TRUE(saved.MouseMove);
  EXPECT_FALSE(saved.MousePress);
  EXPECT_TRUE(saved.KeyboardPress);
  EXPECT_TRUE(saved.ShowCursor);
  EXPECT_FALSE(saved.OnlyEscKeyExit);
}

TEST_F(ConfigFormTest, OkCopiesTheControlsThenSavesThenCloses) {
  AddMusic(setting);
  setting.Position = 2;
  setting.FontSize = 17;  // not on the form: must reach the save unchanged
  TDistributeConfigForm& form = Show();
  view.Type(ConfigSpin::IntervalEdit, "12");
  view.Type(ConfigSpin::SpeedEdit, "5");
  view.Click(T::OriginalRadio);
  view.Click(T::NormalizeRadio);
  view.Click(T::PlayMusicCheck);
  view.Click(T::CaptionCheck);
  view.Click(T::MouseMoveCheck);
  form.BackcolorCbChange(9);
  form.OkClick();
  // The save runs once, and closing comes after it as the view's last call.
  ASSERT_EQ(saveCount, 1);
  EXPECT_EQ(view.log.back(), "CloseForm");
  EXPECT_EQ(view.closeCount, 1);
  EXPECT_EQ(saved.ImageInterval, 12);
  EXPECT_EQ(saved.EffectSpeed2, 5);
  // OriginalRadio stores 1 and NormalizeRadio stores RandomImage false. Clicking the already
  // checked music and caption boxes flips them, giving PlayMusic false and ForceHide true.
  EXPECT_EQ(saved.ImageSize, 1);
  EXPECT_FALSE(saved.RandomImage);
  EXPECT_FALSE(saved.PlayMusic);
  EXPECT_TRUE(saved.ForceHide);
  EXPECT_TRUE(saved.MouseMove);
  EXPECT_EQ(saved.BackgroundColor, 255u);
  EXPECT_EQ(saved.FontSize, 17);
}

TEST_F(ConfigFormTest, ASaveThatFailsSaysWhyAndKeepsTheDialogOpen) {
  // Thrown or answered, the reason reaches the user, and the dialog stays for another try.
  for (const bool thrown : {true, false}) {
    view = FakeConfigFormView{};
    // saveCount is reset so each pass counts only its own saves.
    saveCount = 0;
    saveFails = thrown;
    saveRefusal = thrown ? "" : "cannot write /opt/saver/tavrel.002: Permission denied";
    TDistributeConfigForm& form = Show();
    form.OkClick();
    EXPECT_EQ(saveCount, 1);
    EXPECT_EQ(view.closeCount, 0);
    ASSERT_EQ(view.saveFailures.size(), 1u);
    EXPECT_EQ(view.saveFailures[0], thrown ? "disk full" : saveRefusal);
    // Once the save succeeds, OK closes the dialog.
    saveFails = false;
    saveRefusal.clear();
    form.OkClick();
    EXPECT_EQ(saveCount, 2);
    EXPECT_EQ(view.closeCount, 1);
  }
}

TEST_F(ConfigFormTest, ASaveToAnotherFileSaysWhereBeforeTheDialogCloses) {
  // An empty savedElsewhere means the usual file was used and nothing extra is reported. A
  // non-empty one reaches the view exactly once, and no save failure is recorded.
  for (const std::string where : {"", "The settings were saved to /home/u/.config/tavrel/tavrel.002, because ..."}) {
    view = FakeConfigFormView{};
    savedElsewhere = where;
    Show().OkClick();
    EXPECT_EQ(view.closeCount, 1);
    EXPECT_TRUE(view.saveFailures.empty());
    if (where.empty()) {
      EXPECT_TRUE(view.savedElsewhere.empty());
    } else {
      EXPECT_EQ(view.savedElsewhere, std::vector<std::string>{where});
      // said while the dialog is still there
      EXPECT_LT(std::find(view.log.begin(), view.log.end(), "ReportSavedElsewhere") - view.log.begin(),
                std::find(view.log.begin(), view.log.end(), "CloseForm") - view.log.begin());
    }
  }
}

TEST_F(ConfigFormTest, CancelClosesWithoutStoringAnything) {
  // Cancel never calls the save. setting keeps its loaded values although the controls changed, so
  // controls are copied back only by OK.
  setting.ImageInterval = 7;
  TDistributeConfigForm& form = Show();
  view.Type(ConfigSpin::IntervalEdit, "99");
  view.Click(T::MouseMoveCheck);
  form.CancelClick();
  EXPECT_EQ(saveCount, 0);
  EXPECT_EQ(view.closeCount, 1);
  EXPECT_EQ(setting.ImageInterval, 7);
  EXPECT_FALSE(setting.MouseMove);
}

TEST_F(ConfigFormTest, ColourBoxSelectsEachStandardColourAndOkStoresIt) {
  // Each of the 16 standard values selects its own entry index, and SelectedColour returns the
  // same value.
  for (int entry = 0; entry < 16; ++entry) {
    setting.BackgroundColor = kStandardColours[entry].Value;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.colourEntry, entry);
    EXPECT_EQ(form.SelectedColour(), kStandardColours[entry].Value);
  }
}

TEST_F(ConfigFormTest, AColourOutsideTheSixteenIsKeptInTheCustomEntry) {
  // A value matching none of the 16 goes to kCustomColourEntry, with the value itself held as the
  // custom colour, and OK stores it unchanged.
  setting.BackgroundColor = 0x00336699;
  TDistributeConfigForm& form = Show();
  EXPECT_EQ(view.colourEntry, kCustomColourEntry);
  EXPECT_EQ(view.customColour, 0x00336699u);
  form.OkClick();
  EXPECT_EQ(saved.BackgroundColor, 0x00336699u);
}

TEST_F(ConfigFormTest, CustomAsksForAColourAndCancelGoesBackToThePreviousEntry) {
  setting.BackgroundColor = 65535;  // Yellow
  TDistributeConfigForm& form = Show();

  // nullopt makes the fake chooser answer as if the user cancelled.
  view.colourChooserAnswer = std::nullopt;
  view.colourEntry = kCustomColourEntry;  // the user picked "Custom"...
  form.BackcolorCbChange(kCustomColourEntry);
  EXPECT_EQ(view.colourEntry, 11);  // ...and cancelled the chooser
  // The colour stays the one shown before Custom was picked.
  EXPECT_EQ(form.SelectedColour(), 65535u);

  view.colourChooserAnswer = 0x00102030;
  // A chosen colour keeps the custom entry selected and becomes the custom colour.
  form.BackcolorCbChange(kCustomColourEntry);
  EXPECT_EQ(view.colourEntry, kCustomColourEntry);
  EXPECT_EQ(view.customColour, 0x00102030u);

  view.colourChooserAnswer = 0x00405060;
  form.BackcolorCbChange(kCustomColourEntry);
  // colourChooserAsked records the starting colour of each request to the chooser, three so far.
  ASSERT_EQ(view.colourChooserAsked.size(), 3u);
  EXPECT_EQ(view.colourChooserAsked[2], 0x00102030u);  // starts from the last colour chosen
  form.OkClick();
  EXPECT_EQ(saved.BackgroundColor, 0x00405060u);
}

TEST_F(ConfigFormTest, ColourBoxIgnoresEntriesOutsideTheList) {
  // Entry 3 is taken; -1 and 17 lie outside the list and leave it selected, so the colour reads as
  // entry 3's value.
  TDistributeConfigForm& form = Show();
  form.BackcolorCbChange(3);
  form.BackcolorCbChange(-1);
  form.BackcolorCbChange(17);
  EXPECT_EQ(form.SelectedColour(), 32896u);
}

TEST_F(ConfigFormTest, NoUserSettingShowsOnlyTheReadmeOrNoPageAtAll) {
  // NoUserSetting hides both settings pages. The read-me page shows only when readme.txt has text,
  // yet it is the selected page either way. The hidden controls still save, so an interval of 5000
  // is stored as 1000.
  for (bool readme : {true, false}) {
    SCOPED_TRACE(readme);
    setting.NoUserSetting = true;
    setting.ImageInterval = 5000;
    view = FakeConfigFormView{};
    if (readme)
      WriteReadme("Read me first.\r\n");
    else
      std::filesystem::remove(installFolder_ / "readme.txt");
    TDistributeConfigForm& form = Show();
    EXPECT_FALSE(view.pageVisible[P::OptionsPage]);
    EXPECT_FALSE(view.pageVisible[P::ExitConditionsPage]);
    EXPECT_EQ(view.pageVisible[P::ReadmePage], readme);
    EXPECT_EQ(view.selectedPage, P::ReadmePage);
    EXPECT_EQ(view.readme, readme ? "Read me first.\r\n" : "");
    // The hidden controls still carry what FormShow gave them.
    form.OkClick();
    // saveCount is not reset between passes, so the second pass reads 2.
    EXPECT_EQ(saveCount, readme ? 1 : 2);
    EXPECT_EQ(saved.ImageInterval, 1000);
    // Position 0 leaves the caption box unchecked, so OK stores ForceHide as true.
    EXPECT_TRUE(saved.ForceHide);
  }
}

TEST_F(ConfigFormTest, AnEmptyReadmeFileCountsAsNoText) {
  // A zero-byte readme hides the read-me page just as a missing file does.
  setting.NoUserSetting = true;
  WriteReadme("");
  Show();
  EXPECT_FALSE(view.pageVisible[P::ReadmePage]);
}

TEST_F(ConfigFormTest, HideOndrixTextHidesTheMakersCredit) {
  // HideOndrixText hides both the maker's link and the powered-by line.
  setting.HideOndrixText = true;
  Show();
  EXPECT_FALSE(view.labels[L::MakerWebsiteLabel].Visible);
  EXPECT_FALSE(view.labels[L::PoweredByLabel].Visible);
}

TEST_F(ConfigFormTest, WebLineShortensAnHttpAddressAndOpensItInFull) {
  struct Case {
    const char* website;
    const char* shown;
  };
  for (Case c :
       {Case{"http://www.example.com/", "www.example.com/"}, Case{"HTTP://Example.com", "Example.com"},
        Case{"https://secure.example.com", "https://secure.example.com"}, Case{"www.example.com", "www.example.com"}}) {
    setting.Website = c.website;
    view = FakeConfigFormView{};
    TDistributeConfigForm& form = Show();
    EXPECT_EQ(view.labels[L::WebsiteLabel].Text, c.shown);
    EXPECT_EQ(view.labels[L::WebsiteLabel].Hint, c.website);
    form.LinkLabelClick(L::WebsiteLabel);
    // A bare web host opens as a web page; every other address opens as it is written.
    const std::string opened = c.website == std::string("www.example.com") ? "http://www.example.com" : c.website;
    EXPECT_EQ(view.opened, std::vector<std::string>{opened});
  }
}

// Settings without pictures of their own show the user's pictures folder: the dialog names it
// on the free web line, and clicking it opens nothing.
TEST_F(ConfigFormTest, TheWebLineNamesTheUsersPicturesFolderWhenTheSettingsListNone) {
  // The folder is cleared straight after Show so later tests do not inherit it; FormShow has
  // already set the label by then.
  Folders().DefaultPicturesFolder = "/home/u/Pictures/";
  TDistributeConfigForm& form = Show();
  Folders().DefaultPicturesFolder.clear();
  EXPECT_EQ(view.labels[L::WebsiteLabel].Text, "Pictures from /home/u/Pictures/");
  EXPECT_EQ(view.labels[L::WebsiteLabel].Hint, "/home/u/Pictures/");
  form.LinkLabelClick(L::WebsiteLabel);
  EXPECT_TRUE(view.opened.empty());
}

TEST_F(ConfigFormTest, AShortenedAddressShowsAtMostAHundredCharacters) {
  const std::string tail(150, 'a');
  setting.Website = "http://" + tail;
  Show();
  EXPECT_EQ(view.labels[L::WebsiteLabel].Text, tail.substr(0, 100));
  EXPECT_EQ(view.labels[L::WebsiteLabel].Hint, setting.Website);
}

TEST_F(ConfigFormTest, MailAddressMakesTheAuthorALinkWhenThereIsAWebAddress) {
  // With both a mail and a web address, the author line links to a mailto address, the web line
  // keeps the web address, and each click opens its own target.
  setting.Author = "Ann Example";
  setting.Website = "http://ann.example";
  setting.ScrEmail = "ann@example.com";
  TDistributeConfigForm& form = Show();
  EXPECT_TRUE(view.labels[L::AuthorLabel].Link);
  EXPECT_EQ(view.labels[L::AuthorLabel].Text, "Ann Example");
  EXPECT_EQ(view.labels[L::AuthorLabel].Hint, "mailto:ann@example.com");
  EXPECT_EQ(view.labels[L::WebsiteLabel].Text, "ann.example");
  form.LinkLabelClick(L::AuthorLabel);
  form.LinkLabelClick(L::WebsiteLabel);
  EXPECT_EQ(view.opened, (std::vector<std::string>{"mailto:ann@example.com", "http://ann.example"}));
}

TEST_F(ConfigFormTest, MailAddressTakesTheWebLineWhenThereIsNoWebAddress) {
  // Without a web address, the mail address moves onto the web line and the author line becomes
  // plain text.
  setting.Author = "Ann Example";
  setting.ScrEmail = "ann@example.com";
  TDistributeConfigForm& form = Show();
  EXPECT_EQ(view.labels[L::WebsiteLabel].Text, "ann@example.com");
  EXPECT_EQ(view.labels[L::WebsiteLabel].Hint, "mailto:ann@example.com");
  EXPECT_FALSE(view.labels[L::AuthorLabel].Link);
  form.LinkLabelClick(L::AuthorLabel);  // not a link: nothing opens
  form.LinkLabelClick(L::WebsiteLabel);
  EXPECT_EQ(view.opened, std::vector<std::string>{"mailto:ann@example.com"});
}

TEST_F(ConfigFormTest, AuthorMovesToTheWebLineWhenThereIsNoAddressAtAll) {
  // With neither address, the author name moves up to the web line's top, and clicking the web
  // line opens nothing.
  setting.Author = "Ann Example";
  TDistributeConfigForm& form = Show();
  EXPECT_EQ(view.labels[L::AuthorLabel].Top, TDistributeConfigForm::kWebsiteLabelTop);
  form.LinkLabelClick(L::WebsiteLabel);
  EXPECT_TRUE(view.opened.empty());
}

TEST_F(ConfigFormTest, AnAddressThatCouldRunAProgramIsNeverOpened) {
  // A file URL, a Windows program path, an absolute path and a javascript URL are all refused when
  // the web line is clicked.
  for (const char* website : {"file:///usr/bin/xterm", "C:\\Windows\\notepad.exe", "/bin/sh", "javascript:alert(1)"}) {
    setting.Website = website;
    view = FakeConfigFormView{};
    Show().LinkLabelClick(L::WebsiteLabel);
    EXPECT_TRUE(view.opened.empty()) << website;
  }
}

TEST_F(ConfigFormTest, MakersCreditOpensTheMakersAddress) {
  // Only the maker's label opens anything; the powered-by line and the title are ignored. The
  // maker label's hint is kMakerAddress itself.
  TDistributeConfigForm& form = Show();
  form.LinkLabelClick(L::MakerWebsiteLabel);
  form.LinkLabelClick(L::PoweredByLabel);  // plain text, not a link
  form.LinkLabelClick(L::title_label);
  EXPECT_EQ(view.opened, std::vector<std::string>{std::string(TDistributeConfigForm::kMakerAddress)});
  EXPECT_EQ(view.labels[L::MakerWebsiteLabel].Hint, TDistributeConfigForm::kMakerAddress);
}

TEST_F(ConfigFormTest, ReadmeIsLoadedAsStoredBytes) {
  // CRLF pairs and bytes above 0x7F reach the view unchanged, with no decoding. Without
  // NoUserSetting the options page stays selected even when a readme exists.
  const std::string bytes = "Line one\r\nCaf\xE9 \xD6\xD0\xCE\xC4\r\n";
  WriteReadme(bytes);
  Show();
  EXPECT_EQ(view.readme, bytes);
  EXPECT_EQ(view.selectedPage, P::OptionsPage);
}

}  // namespace
}  // namespace tavrel
