// A settings dialog without a window: it keeps every control's state in plain members and logs
// the calls the presenter makes, so tests can read back what the user would see.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screens/ImageConfigFormView.h"

namespace tavrel::test {

class FakeConfigFormView : public ConfigFormView {
 public:
  struct Label {
    std::string Text;
    std::string Hint;
    bool Visible = true;
    bool Link = false;
    int Top = -1;  // -1: where the form puts it
  };

  FakeConfigFormView();

  void SelectPage(ConfigPage page) override;
  void SetPageVisible(ConfigPage page, bool visible) override;
  void SetLabelText(ConfigLabel label, const std::string& text) override;
  void SetLabelHint(ConfigLabel label, const std::string& hint) override;
  void SetLabelVisible(ConfigLabel label, bool visible) override;
  void MakeLabelLink(ConfigLabel label) override;
  void SetLabelTop(ConfigLabel label, int top) override;
  void SetHintPause(int milliseconds) override;
  void SetReadmeText(const std::string& bytes) override;
  bool ReadmeEmpty() const override;
  void SetChecked(ConfigToggle toggle, bool checked) override;
  bool Checked(ConfigToggle toggle) const override;
  void SetEnabled(ConfigToggle toggle, bool enabled) override;
  void SetSpinValue(ConfigSpin spin, int value) override;
  std::string SpinText(ConfigSpin spin) const override;
  void SelectColourEntry(int entry) override;
  void SetCustomColour(Colour colour) override;
  std::optional<Colour> AskForColour(Colour initial) override;
  void OpenAddress(const std::string& address) override;
  void CloseForm() override;
  void ReportSaveFailure(const std::string& why) override;
  void ReportSavedElsewhere(const std::string& where) override;

  // What the user does: a click on a box flips its check mark (a radio button only turns on).
  void Click(ConfigToggle toggle);
  void Type(ConfigSpin spin, std::string text) { spinText[spin] = std::move(text); }

  bool Enabled(ConfigToggle toggle) const { return enabled.at(toggle); }
  int SpinValue(ConfigSpin spin) const { return std::stoi(spinText.at(spin)); }

  std::map<ConfigToggle, bool> checked;
  std::map<ConfigToggle, bool> enabled;
  std::map<ConfigSpin, std::string> spinText;
  std::map<ConfigLabel, Label> labels;
  std::map<ConfigPage, bool> pageVisible;
  ConfigPage selectedPage = ConfigPage::OptionsPage;
  std::string readme;
  int hintPause = 500;
  int colourEntry = 0;
  std::optional<Colour> customColour;
  // The answer the next AskForColour gives; nothing stands for Cancel.
  std::optional<Colour> colourChooserAnswer;
  std::vector<Colour> colourChooserAsked;
  std::vector<std::string> opened;
  std::vector<std::string> saveFailures;
  std::vector<std::string> savedElsewhere;
  int closeCount = 0;
  // Every call the presenter made, in order, as short words ("SelectPage 0", "SetChecked ...").
  std::vector<std::string> log;
};

}  // namespace tavrel::test
