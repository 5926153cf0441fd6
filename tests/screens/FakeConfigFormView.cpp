/*
 * Stands in for the settings form without a window. Each override stores its value in the public
 * maps and members the header declares, and appends a short entry to log, so tests can check both
 * the final state and the order of the presenter's calls. The constructor seeds every toggle,
 * label and page key, because Checked, Enabled and the header's readers look keys up with at(),
 * which throws for a key never set. Click and Type play the user and change state without logging,
 * as do AskForColour and OpenAddress, so log holds only the presenter's other calls.
 */
#include "FakeConfigFormView.h"

#include <string>

namespace tavrel::test {

namespace {

// Prints enums, bools and ints as plain numbers, so an entry reads like "SetChecked 3 1" for a
// toggle whose value is 3 being turned on.
std::string Num(auto value) { return std::to_string(static_cast<long long>(value)); }

// Exactly these five toggles act as radio buttons in Click; every other toggle is a check box
// whose click flips it.
bool IsRadio(ConfigToggle toggle) {
  return toggle == ConfigToggle::OptimizationRadio || toggle == ConfigToggle::OriginalRadio ||
         toggle == ConfigToggle::StretchRadio || toggle == ConfigToggle::NormalizeRadio ||
         toggle == ConfigToggle::RandomizeRadio;
}

}  // namespace

// The form as designed: Optimization and Normalize checked, the spin boxes at 3 and 4, black.
FakeConfigFormView::FakeConfigFormView() {
  // Seeds each toggle value from 0 through EscKeyCheck, so at() in Checked and Enabled finds a key
  // for every toggle up to that bound.
  for (int t = 0; t <= static_cast<int>(ConfigToggle::EscKeyCheck); ++t) {
    checked[ConfigToggle(t)] = false;
    enabled[ConfigToggle(t)] = true;
  }
  checked[ConfigToggle::OptimizationRadio] = true;
  checked[ConfigToggle::NormalizeRadio] = true;
  spinText[ConfigSpin::IntervalEdit] = "3";
  spinText[ConfigSpin::SpeedEdit] = "4";
  // Default labels are visible, not links, with Top at -1.
  for (int l = 0; l <= static_cast<int>(ConfigLabel::MakerWebsiteLabel); ++l) labels[ConfigLabel(l)] = {};
  labels[ConfigLabel::WebsiteLabel].Link = true;
  labels[ConfigLabel::MakerWebsiteLabel].Link = true;
  for (int p = 0; p <= static_cast<int>(ConfigPage::ReadmePage); ++p) pageVisible[ConfigPage(p)] = true;
}

void FakeConfigFormView::SelectPage(ConfigPage page) {
  selectedPage = page;
  log.push_back("SelectPage " + Num(page));
}
void FakeConfigFormView::SetPageVisible(ConfigPage page, bool visible) {
  pageVisible[page] = visible;
  log.push_back("SetPageVisible " + Num(page) + " " + Num(visible));
}
void FakeConfigFormView::SetLabelText(ConfigLabel label, const std::string& text) {
  labels[label].Text = text;
  log.push_back("SetLabelText " + Num(label));
}
void FakeConfigFormView::SetLabelHint(ConfigLabel label, const std::string& hint) {
  labels[label].Hint = hint;
  log.push_back("SetLabelHint " + Num(label));
}
void FakeConfigFormView::SetLabelVisible(ConfigLabel label, bool visible) {
  labels[label].Visible = visible;
  log.push_back("SetLabelVisible " + Num(label) + " " + Num(visible));
}
void FakeConfigFormView::MakeLabelLink(ConfigLabel label) {
  labels[label].Link = true;
  log.push_back("MakeLabelLink " + Num(label));
}
void FakeConfigFormView::SetLabelTop(ConfigLabel label, int top) {
  labels[label].Top = top;
  log.push_back("SetLabelTop " + Num(label) + " " + Num(top));
}
void FakeConfigFormView::SetHintPause(int milliseconds) {
  hintPause = milliseconds;
  log.push_back("SetHintPause " + Num(milliseconds));
}
void FakeConfigFormView::SetReadmeText(const std::string& bytes) {
  readme = bytes;
  log.push_back("SetReadmeText");
}
bool FakeConfigFormView::ReadmeEmpty() const { return readme.empty(); }

void FakeConfigFormView::SetChecked(ConfigToggle toggle, bool on) {
  checked[toggle] = on;
  log.push_back("SetChecked " + Num(toggle) + " " + Num(on));
}
bool FakeConfigFormView::Checked(ConfigToggle toggle) const { return checked.at(toggle); }
void FakeConfigFormView::SetEnabled(ConfigToggle toggle, bool on) {
  enabled[toggle] = on;
  log.push_back("SetEnabled " + Num(toggle) + " " + Num(on));
}

void FakeConfigFormView::SetSpinValue(ConfigSpin spin, int value) {
  spinText[spin] = std::to_string(value);
  log.push_back("SetSpinValue " + Num(spin) + " " + Num(value));
}
std::string FakeConfigFormView::SpinText(ConfigSpin spin) const { return spinText.at(spin); }

void FakeConfigFormView::SelectColourEntry(int entry) {
  colourEntry = entry;
  log.push_back("SelectColourEntry " + Num(entry));
}
void FakeConfigFormView::SetCustomColour(Colour colour) {
  customColour = colour;
  log.push_back("SetCustomColour " + Num(colour));
}
// Records each initial colour asked with. It returns the same preset answer on every call until
// the test changes it, so leaving it empty cancels every ask.
std::optional<Colour> FakeConfigFormView::AskForColour(Colour initial) {
  colourChooserAsked.push_back(initial);
  return colourChooserAnswer;
}

void FakeConfigFormView::OpenAddress(const std::string& address) { opened.push_back(address); }
void FakeConfigFormView::CloseForm() {
  ++closeCount;
  log.push_back("CloseForm");
}

// A disabled toggle ignores clicks. Radios fall into two groups: Optimization, Original and
// Stretch size the image, and Normalize and Randomize form the other. A click clears only its own
// group, then checks the clicked one. For example, clicking Stretch unchecks Optimization and
// Original but leaves Normalize as it was. Clicking an already checked radio leaves it on.
void FakeConfigFormView::Click(ConfigToggle toggle) {
  if (!enabled.at(toggle)) return;
  if (!IsRadio(toggle)) {
    checked[toggle] = !checked[toggle];
    return;
  }
  const bool sizeGroup = toggle == ConfigToggle::OptimizationRadio || toggle == ConfigToggle::OriginalRadio ||
                         toggle == ConfigToggle::StretchRadio;
  const ConfigToggle group[] = {ConfigToggle::OptimizationRadio, ConfigToggle::OriginalRadio,
                                ConfigToggle::StretchRadio, ConfigToggle::NormalizeRadio, ConfigToggle::RandomizeRadio};
  for (ConfigToggle other : group) {
    const bool otherInSizeGroup = other == ConfigToggle::OptimizationRadio || other == ConfigToggle::OriginalRadio ||
                                  other == ConfigToggle::StretchRadio;
    if (otherInSizeGroup == sizeGroup) checked[other] = false;
  }
  checked[toggle] = true;
}

void FakeConfigFormView::ReportSaveFailure(const std::string& why) {
  saveFailures.push_back(why);
  log.push_back("ReportSaveFailure");
}

void FakeConfigFormView::ReportSavedElsewhere(const std::string& where) {
  savedElsewhere.push_back(where);
  log.push_back("ReportSavedElsewhere");
}

}  // namespace tavrel::test
