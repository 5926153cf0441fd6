// The settings dialog's logic, free of any toolkit: the form TDistributeConfigForm fills its
// controls from the settings record when it is shown, keeps the exit boxes consistent, and on OK
// copies the controls back and saves. A view (ConfigFormView) hosts it; see that header for the
// flow of control.
//
// The dialog keeps no settings of its own: what it shows comes from the record in FormShow(),
// what OK stores is read from the controls at that moment.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "screens/ImageConfigFormColours.h"
#include "screens/ImageConfigFormSpin.h"
#include "screens/ImageConfigFormView.h"

namespace tavrel {

struct TSaverSetting;

// What a save answers the dialog: why it failed (empty when it succeeded), and, for a save that
// went to another file than the one read, where and why. A plain text is a failure.
struct SaveOutcome {
  SaveOutcome() = default;
  SaveOutcome(std::string failure) : Failure(std::move(failure)) {}  // NOLINT: a failure, as text
  std::string Failure;
  std::string SavedElsewhere;
};

class TDistributeConfigForm {
 public:
  static constexpr std::string_view kCaption = "Lumavue Setting";
  static constexpr SpinRange kIntervalRange{1, 1000};
  static constexpr SpinRange kSpeedRange{1, 5};
  // The maker's credit line: the text shown and the address a click opens.
  static constexpr std::string_view kMakerText = "www.ondrix.example";
  static constexpr std::string_view kMakerAddress = "https://www.ondrix.example/";
  static constexpr int kHintPauseMs = 100;
  // Tops of the author and web lines, in pixels of the form's client area.
  static constexpr int kAuthorLabelTop = 36;
  static constexpr int kWebsiteLabelTop = 51;
  // The web line shows at most this many characters of an address it shortened.
  static constexpr std::size_t kShortenedAddressLength = 100;

  // `setting` is read by FormShow() and written by OkClick(), which then calls
  // `saveSettings`: it answers why the save failed, empty when it succeeded (a failure it throws
  // counts the same), and where it saved when that is not the file read. "readme.txt" is looked
  // for in `installFolder` (which ends in a separator).
  TDistributeConfigForm(ConfigFormView& view, TSaverSetting& setting, std::string installFolder,
                        std::function<SaveOutcome()> saveSettings);

  void FormShow();
  // The exit rule: the mouse and keyboard boxes are usable only while neither "Show mouse
  // cursor" nor "Exit only when press ESC key" is checked. Their check marks stay.
  void ShowCursorCheckClick();
  void OkClick();
  void CancelClick();
  // A click on a link label opens its hint, when the label is a link and the hint is a web or
  // mail address (a bare "www." host opens as an "http://" address).
  void LinkLabelClick(ConfigLabel sender);
  void BackcolorCbChange(int entry);
  void SpinEditExit(ConfigSpin spin);

  // The number a spin box's text stands for, clamped to the box's range.
  static int SpinValueOfText(ConfigSpin spin, std::string_view text);
  static const SpinRange& RangeOf(ConfigSpin spin);

  const std::string& Hint(ConfigLabel label) const;
  // The colour the colour box stands for now.
  Colour SelectedColour() const;

 private:
  void ShowColour(Colour colour);
  void ShowLinks();
  void SetHint(ConfigLabel label, std::string hint);

  ConfigFormView& view_;
  TSaverSetting& setting_;
  std::string installFolder_;
  std::function<SaveOutcome()> saveSettings_;

  static constexpr std::size_t kLabelCount = 5;
  std::array<std::string, kLabelCount> hints_{};
  std::array<bool, kLabelCount> isLink_{};
  int colourEntry_ = 0;  // black until the settings are shown
  Colour customColour_ = 0;
};

}  // namespace tavrel
