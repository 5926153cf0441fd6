// The settings dialog's window on Windows: a dialog box of the system's dialog manager (tab
// order, Enter on the default button, Esc on Cancel, "&" mnemonics), its controls made from the
// table in Win32ConfigFormLayout, hosting the toolkit-free presenter TDistributeConfigForm.
//
// Flow: construct, Attach(presenter), then Run(): the dialog is made, its controls built, the
// presenter's FormShow() fills them, and the dialog's own message loop runs until OK, Cancel or
// the close box ends it. User actions are forwarded to the presenter; changes the presenter
// makes through this view are not reported back to it (the controls send no notification when
// their state is set from code).
//
// The pages of the page control are child windows above it, one for each page; only the selected
// page's window is shown. Controls on a page talk to the page window, which hands their
// notifications on to the dialog. The form is built in Win32ConfigFormBuild.cpp.
//
// The form is laid out at the dots per inch of the monitor it is on (Win32ConfigFormLayout), and
// laid out again when that changes (WM_DPICHANGED: the user changed the monitor's scale, or moved
// the dialog to a monitor of another scale).
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/Win32Dpi.h"
#include "screens/ImageConfigFormView.h"

namespace tavrel {

class TDistributeConfigForm;
struct ControlRow;

class Win32ConfigFormView final : public ConfigFormView {
 public:
  Win32ConfigFormView() = default;
  ~Win32ConfigFormView() override;
  Win32ConfigFormView(const Win32ConfigFormView&) = delete;
  Win32ConfigFormView& operator=(const Win32ConfigFormView&) = delete;

  void Attach(TDistributeConfigForm& presenter) { presenter_ = &presenter; }
  // Shows the dialog and returns once it is closed; false when the system could not make it
  // (GetLastError says why).
  bool Run();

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

 private:
  static constexpr int kPageCount = 3;
  static constexpr int kLabelCount = 5;

  static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Receive(UINT message, WPARAM wParam, LPARAM lParam);

  void BuildForm();
  void MakeFonts();
  void DeleteFonts();
  void MakePages();
  void PlacePages();
  void MakeControls();
  void FitCreditLine();
  void AlignSpinArrows(int spin);
  void MakeHints();
  void PlaceForm();
  void LayOutAgain(UINT dpi, const RECT& suggested);
  void SizeClientArea();
  RECT PlaceOfRow(HWND control, const ControlRow& row) const;
  void ShowSelectedPage();
  void RebuildTabs();
  void OnCommand(int id, int code);
  HBRUSH LabelColours(HWND label, HDC dc);
  bool SetLinkCursor(HWND window);
  void PaintTitleBand();

  TDistributeConfigForm* presenter_ = nullptr;
  bool closing_ = false;

  HWND dialog_ = nullptr;
  UINT dpi_ = kDesignDpi;
  // Every control made from the table, with its row, in the table's order.
  std::vector<std::pair<HWND, const ControlRow*>> placed_;
  HWND pageControl_ = nullptr;
  HWND tooltip_ = nullptr;
  std::array<HWND, kPageCount> pages_{};
  std::array<bool, kPageCount> pageVisible_{true, true, true};
  ConfigPage selectedPage_ = ConfigPage::OptionsPage;
  std::array<HWND, kLabelCount> labels_{};
  std::array<bool, kLabelCount> linkLook_{};
  std::array<std::wstring, kLabelCount> hints_{};
  // Tops the presenter gave labels, in pixels at 96 dots per inch.
  std::array<std::optional<int>, kLabelCount> labelTops_{};
  std::array<HWND, 12> toggles_{};
  std::array<HWND, 2> spinEdits_{};
  std::array<HWND, 2> spinArrows_{};
  HWND colourBox_ = nullptr;
  HWND readme_ = nullptr;
  Colour customColour_ = 0;

  HFONT formFont_ = nullptr;
  HFONT titleFont_ = nullptr;
  HFONT linkFont_ = nullptr;
  HFONT creditLinkFont_ = nullptr;
  HFONT readmeFont_ = nullptr;
};

}  // namespace tavrel
