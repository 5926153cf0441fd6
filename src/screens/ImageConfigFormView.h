// What the settings dialog's logic needs from a window. The presenter (TDistributeConfigForm)
// holds every decision; a view only shows controls and reports what the user did.
//
// Contract:
//   - The view builds the form with its fixed texts, ranges and layout, then calls the
//     presenter's FormShow() once, before the user can act.
//   - User actions reach the presenter through its handlers: a click on any of the five exit
//     boxes -> ShowCursorCheckClick(); a click on a link label -> LinkLabelClick(label);
//     a choice in the colour box -> BackcolorCbChange(entry); the focus leaving a spin box ->
//     SpinEditExit(spin); OK -> OkClick(); Cancel -> CancelClick().
//   - The close box closes the form without calling the presenter: nothing is stored.
//   - Changing a check state from code may report a click; the presenter's handlers are safe to
//     call at any time.
// Controls are named as on the form. Everything happens on the main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

namespace tavrel {

// Check boxes and radio buttons.
enum class ConfigToggle {
  OptimizationRadio,
  OriginalRadio,
  StretchRadio,
  NormalizeRadio,
  RandomizeRadio,
  PlayMusicCheck,
  CaptionCheck,
  MouseMoveCheck,
  MousePressCheck,
  KeyboardCheck,
  ShowCursorCheck,
  EscKeyCheck,
};

enum class ConfigSpin { IntervalEdit, SpeedEdit };

// Labels whose text, hint, visibility or place the presenter sets. The last two are the maker's
// credit line: "- Powered by" and the maker's web address.
enum class ConfigLabel { title_label, AuthorLabel, WebsiteLabel, PoweredByLabel, MakerWebsiteLabel };

// The pages in their order on the page control: "Options", "Exit Conditions", "Readme".
enum class ConfigPage { OptionsPage, ExitConditionsPage, ReadmePage };

class ConfigFormView {
 public:
  virtual ~ConfigFormView() = default;

  virtual void SelectPage(ConfigPage page) = 0;
  // Hides or shows a page together with its tab.
  virtual void SetPageVisible(ConfigPage page, bool visible) = 0;

  virtual void SetLabelText(ConfigLabel label, const std::string& text) = 0;
  virtual void SetLabelHint(ConfigLabel label, const std::string& hint) = 0;
  virtual void SetLabelVisible(ConfigLabel label, bool visible) = 0;
  // Gives `label` the look of a link (WebsiteLabel's font and hand cursor); clicks on it are
  // then reported through LinkLabelClick.
  virtual void MakeLabelLink(ConfigLabel label) = 0;
  // Moves `label` to `top`, in pixels of the form's client area; left and width stay.
  virtual void SetLabelTop(ConfigLabel label, int top) = 0;
  // The delay before a hint shows, for the whole application.
  virtual void SetHintPause(int milliseconds) = 0;

  // The read-me box. `bytes` is the file as stored; the view decodes it for display.
  virtual void SetReadmeText(const std::string& bytes) = 0;
  virtual bool ReadmeEmpty() const = 0;

  virtual void SetChecked(ConfigToggle toggle, bool checked) = 0;
  virtual bool Checked(ConfigToggle toggle) const = 0;
  virtual void SetEnabled(ConfigToggle toggle, bool enabled) = 0;

  virtual void SetSpinValue(ConfigSpin spin, int value) = 0;
  // The text in the box as typed, which may be no number at all.
  virtual std::string SpinText(ConfigSpin spin) const = 0;

  // Selects an entry of the colour box: 0..15 the standard colours, 16 "Custom".
  virtual void SelectColourEntry(int entry) = 0;
  // The colour that the "Custom" entry shows.
  virtual void SetCustomColour(Colour colour) = 0;
  // Asks the user for any colour, starting from `initial`; nothing when the user cancels.
  virtual std::optional<Colour> AskForColour(Colour initial) = 0;

  // Opens a web or mail address with the desktop's default program. Failures are ignored.
  virtual void OpenAddress(const std::string& address) = 0;
  virtual void CloseForm() = 0;
  // Tells the user, in a message over the dialog, that the settings were not saved and why.
  virtual void ReportSaveFailure(const std::string& why) = 0;
  // Tells the user, in a message over the dialog, that the settings were saved, but to another
  // file than the one read, and which and why.
  virtual void ReportSavedElsewhere(const std::string& where) = 0;
};

}  // namespace tavrel
