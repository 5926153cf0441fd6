#include "screens/ImageConfigForm.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "screens/ImageConfigFormLinks.h"
#include "settings/SaverSetting.h"
#include "settings/PathHelpers.h"

namespace tavrel {

namespace {

std::size_t IndexOf(ConfigLabel label) { return static_cast<std::size_t>(label); }

// The file's bytes, or nothing when it is not a readable plain file.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first `count` bytes of `text`, without cutting a UTF-8 sequence in two.
std::string HeadOf(std::string_view text, std::size_t count) {
  if (text.size() <= count) return std::string(text);
  while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  return std::string(text.substr(0, count));
}

struct ExitBox {
  ConfigToggle Box;
  bool TSaverSetting::*Field;
};

// The five exit boxes and the settings they show, in the order of the page.
const std::array<ExitBox, 5> kExitBoxes{{
    {ConfigToggle::MouseMoveCheck, &TSaverSetting::MouseMove},
    {ConfigToggle::MousePressCheck, &TSaverSetting::MousePress},
    {ConfigToggle::KeyboardCheck, &TSaverSetting::KeyboardPress},
    {ConfigToggle::ShowCursorCheck, &TSaverSetting::ShowCursor},
    {ConfigToggle::EscKeyCheck, &TSaverSetting::OnlyEscKeyExit},
}};

// The Image Size buttons in the order of their values 0, 1, 2.
constexpr std::array<ConfigToggle, 3> kImageSizeRadios{ConfigToggle::OptimizationRadio, ConfigToggle::OriginalRadio,
                                                       ConfigToggle::StretchRadio};

}  // namespace

TDistributeConfigForm::TDistributeConfigForm(ConfigFormView& view, TSaverSetting& setting, std::string installFolder,
                                             std::function<SaveOutcome()> saveSettings)
    : view_(view), setting_(setting), installFolder_(std::move(installFolder)), saveSettings_(std::move(saveSettings)) {
  // The web line and the maker's credit are links from the start; the author's name becomes one
  // when there is both a web and a mail address.
  isLink_[IndexOf(ConfigLabel::WebsiteLabel)] = true;
  isLink_[IndexOf(ConfigLabel::MakerWebsiteLabel)] = true;
  SetHint(ConfigLabel::MakerWebsiteLabel, std::string(kMakerAddress));
}

const SpinRange& TDistributeConfigForm::RangeOf(ConfigSpin spin) {
  return spin == ConfigSpin::IntervalEdit ? kIntervalRange : kSpeedRange;
}

int TDistributeConfigForm::SpinValueOfText(ConfigSpin spin, std::string_view text) {
  return RangeOf(spin).ValueOfText(text);
}

const std::string& TDistributeConfigForm::Hint(ConfigLabel label) const { return hints_[IndexOf(label)]; }

void TDistributeConfigForm::SetHint(ConfigLabel label, std::string hint) {
  view_.SetLabelHint(label, hint);
  hints_[IndexOf(label)] = std::move(hint);
}

Colour TDistributeConfigForm::SelectedColour() const {
  return colourEntry_ == kCustomColourEntry ? customColour_ : kStandardColours[colourEntry_].Value;
}

void TDistributeConfigForm::ShowColour(Colour colour) {
  // A colour outside the sixteen is kept in the "Custom" entry, so that OK does not turn a
  // background chosen elsewhere into black.
  if (std::optional<int> entry = StandardColourEntry(colour)) {
    colourEntry_ = *entry;
  } else {
    customColour_ = colour;
    view_.SetCustomColour(colour);
    colourEntry_ = kCustomColourEntry;
  }
  view_.SelectColourEntry(colourEntry_);
}

void TDistributeConfigForm::FormShow() {
  const TSaverSetting& s = setting_;

  view_.SelectPage(ConfigPage::OptionsPage);

  view_.SetLabelText(ConfigLabel::AuthorLabel, s.Author);
  view_.SetLabelText(ConfigLabel::WebsiteLabel, s.Website);
  view_.SetLabelText(ConfigLabel::title_label, s.ScrName);

  if (std::optional<std::string> readme = ReadWholeFile(installFolder_ + "readme.txt")) {
    view_.SetReadmeText(*readme);
  }

  for (ConfigToggle radio : kImageSizeRadios) view_.SetChecked(radio, false);
  if (s.ImageSize < kImageSizeRadios.size()) view_.SetChecked(kImageSizeRadios[s.ImageSize], true);

  view_.SetChecked(ConfigToggle::NormalizeRadio, !s.RandomImage);
  view_.SetChecked(ConfigToggle::RandomizeRadio, s.RandomImage);

  ShowColour(s.BackgroundColor);
  view_.SetSpinValue(ConfigSpin::IntervalEdit, kIntervalRange.Clamp(s.ImageInterval));
  view_.SetSpinValue(ConfigSpin::SpeedEdit, kSpeedRange.Clamp(s.EffectSpeed2));

  const bool musicUsable = !s.MusicList.empty();
  const bool captionUsable = s.Position != 0;
  view_.SetEnabled(ConfigToggle::PlayMusicCheck, musicUsable);
  view_.SetEnabled(ConfigToggle::CaptionCheck, captionUsable);
  if (captionUsable) view_.SetChecked(ConfigToggle::CaptionCheck, !s.ForceHide);
  if (musicUsable) view_.SetChecked(ConfigToggle::PlayMusicCheck, s.PlayMusic);

  for (const ExitBox& exit : kExitBoxes) view_.SetChecked(exit.Box, s.*exit.Field);
  ShowCursorCheckClick();

  view_.SetLabelVisible(ConfigLabel::MakerWebsiteLabel, !s.HideOndrixText);
  view_.SetLabelVisible(ConfigLabel::PoweredByLabel, !s.HideOndrixText);

  if (s.NoUserSetting) {
    view_.SetPageVisible(ConfigPage::OptionsPage, false);
    view_.SetPageVisible(ConfigPage::ExitConditionsPage, false);
    if (view_.ReadmeEmpty()) view_.SetPageVisible(ConfigPage::ReadmePage, false);
    view_.SelectPage(ConfigPage::ReadmePage);
  }

  view_.SetHintPause(kHintPauseMs);
  ShowLinks();
}

void TDistributeConfigForm::ShowLinks() {
  const TSaverSetting& s = setting_;

  // The web line keeps the full address as its hint; an "http://" address shows without it.
  SetHint(ConfigLabel::WebsiteLabel, s.Website);
  if (PosNoCase("http://", s.Website) == 1) {
    view_.SetLabelText(ConfigLabel::WebsiteLabel,
                       HeadOf(std::string_view(s.Website).substr(7), kShortenedAddressLength));
  }

  const bool hasMail = !s.ScrEmail.empty();
  const bool hasWeb = !s.Website.empty();
  if (hasMail && hasWeb) {
    view_.MakeLabelLink(ConfigLabel::AuthorLabel);
    isLink_[IndexOf(ConfigLabel::AuthorLabel)] = true;
    SetHint(ConfigLabel::AuthorLabel, "mailto:" + s.ScrEmail);
  } else if (hasMail) {
    SetHint(ConfigLabel::WebsiteLabel, "mailto:" + s.ScrEmail);
    view_.SetLabelText(ConfigLabel::WebsiteLabel, s.ScrEmail);
  } else if (!hasWeb && !Folders().DefaultPicturesFolder.empty()) {
    // A saver whose settings list no picture shows the user's pictures folder: the free web line
    // names it, so the user knows where the pictures come from.
    const std::string& folder = Folders().DefaultPicturesFolder;
    view_.SetLabelText(ConfigLabel::WebsiteLabel, "Pictures from " + HeadOf(folder, kShortenedAddressLength));
    SetHint(ConfigLabel::WebsiteLabel, folder);
  } else if (!hasWeb) {
    view_.SetLabelTop(ConfigLabel::AuthorLabel, kWebsiteLabelTop);
  }
}

void TDistributeConfigForm::ShowCursorCheckClick() {
  const bool usable = !view_.Checked(ConfigToggle::ShowCursorCheck) && !view_.Checked(ConfigToggle::EscKeyCheck);
  view_.SetEnabled(ConfigToggle::MouseMoveCheck, usable);
  view_.SetEnabled(ConfigToggle::MousePressCheck, usable);
  view_.SetEnabled(ConfigToggle::KeyboardCheck, usable);
}

void TDistributeConfigForm::OkClick() {
  TSaverSetting& s = setting_;

  for (const ExitBox& exit : kExitBoxes) s.*exit.Field = view_.Checked(exit.Box);
  s.BackgroundColor = SelectedColour();
  s.ImageInterval = SpinValueOfText(ConfigSpin::IntervalEdit, view_.SpinText(ConfigSpin::IntervalEdit));
  for (std::size_t value = 0; value < kImageSizeRadios.size(); ++value) {
    if (view_.Checked(kImageSizeRadios[value])) s.ImageSize = static_cast<decltype(s.ImageSize)>(value);
  }
  s.RandomImage = view_.Checked(ConfigToggle::RandomizeRadio);
  s.EffectSpeed2 = SpinValueOfText(ConfigSpin::SpeedEdit, view_.SpinText(ConfigSpin::SpeedEdit));
  s.PlayMusic = view_.Checked(ConfigToggle::PlayMusicCheck);
  s.ForceHide = !view_.Checked(ConfigToggle::CaptionCheck);

  // A save that fails leaves the file as it was and would lose the user's choices without a word:
  // the view says why, and the dialog stays open for another try or Cancel.
  SaveOutcome outcome;
  try {
    if (saveSettings_) outcome = saveSettings_();
  } catch (const std::exception& error) {
    outcome.Failure = error.what();
    if (outcome.Failure.empty()) outcome.Failure = "the settings could not be saved";
  }
  if (!outcome.Failure.empty()) {
    view_.ReportSaveFailure(outcome.Failure);
    return;
  }
  // Saved to another file than the one read (a read-only file, a folder the user cannot write):
  // the user learns where the settings are now before the dialog goes.
  if (!outcome.SavedElsewhere.empty()) view_.ReportSavedElsewhere(outcome.SavedElsewhere);
  view_.CloseForm();
}

void TDistributeConfigForm::CancelClick() { view_.CloseForm(); }

void TDistributeConfigForm::LinkLabelClick(ConfigLabel sender) {
  if (!isLink_[IndexOf(sender)]) return;
  if (std::optional<std::string> address = AddressToOpen(Hint(sender))) view_.OpenAddress(*address);
}

void TDistributeConfigForm::BackcolorCbChange(int entry) {
  if (entry < 0 || entry >= kColourEntryCount) return;
  if (entry != kCustomColourEntry) {
    colourEntry_ = entry;
    return;
  }
  if (std::optional<Colour> chosen = view_.AskForColour(customColour_)) {
    customColour_ = *chosen;
    colourEntry_ = kCustomColourEntry;
    view_.SetCustomColour(customColour_);
  }
  // Cancelling the colour chooser goes back to the entry that was selected before.
  view_.SelectColourEntry(colourEntry_);
}

void TDistributeConfigForm::SpinEditExit(ConfigSpin spin) {
  view_.SetSpinValue(spin, SpinValueOfText(spin, view_.SpinText(spin)));
}

}  // namespace tavrel
