// The settings dialog's window in GTK 3: the form with its three pages, laid out at the form's
// fixed positions, hosting the toolkit-free presenter TDistributeConfigForm.
//
// Flow: construct (builds every widget, nothing shown), Attach(presenter), then Run(): the
// presenter's FormShow() fills the controls, the window appears, and GTK's main loop runs until
// the window is destroyed (OK, Cancel or the close box). User actions are forwarded to the
// presenter; changes made by the presenter through this view are not reported back to it.
#pragma once

#include <gtk/gtk.h>

#include <array>

#include "screens/ImageConfigFormView.h"

namespace tavrel {

class TDistributeConfigForm;

class GtkConfigFormView final : public ConfigFormView {
 public:
  GtkConfigFormView();
  ~GtkConfigFormView() override;
  GtkConfigFormView(const GtkConfigFormView&) = delete;
  GtkConfigFormView& operator=(const GtkConfigFormView&) = delete;

  void Attach(TDistributeConfigForm& presenter) { presenter_ = &presenter; }
  // Shows the form and runs the main loop until the window is gone.
  void Run();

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
  struct LabelWidgets {
    GtkWidget* box = nullptr;    // event box: receives clicks, carries the cursor
    GtkWidget* label = nullptr;  // the text
    int left = 0;
    bool link = false;
  };

  void BuildForm();
  void BuildOptionsPage(GtkWidget* page);
  void BuildExitPage(GtkWidget* page);
  void BuildReadmePage(GtkWidget* page);
  GtkWidget* AddLabel(ConfigLabel label, GtkWidget* parent, int left, int top, int width, float xalign);
  GtkWidget* AddToggle(ConfigToggle toggle, GtkWidget* fixed, GtkWidget* groupWith, const char* text, int left, int top,
                       int width);
  GtkWidget* AddSpin(ConfigSpin spin, GtkWidget* fixed, int left, int top, int width);
  void BuildColourBox(GtkWidget* fixed, int left, int top, int width);
  void ApplyLinkLook(ConfigLabel label);
  void SetHandCursor(ConfigLabel label);

  static void OnToggled(GtkToggleButton* button, gpointer self);
  static void OnColourChanged(GtkComboBox* box, gpointer self);
  static gboolean OnSpinFocusOut(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gint OnSpinInput(GtkSpinButton* spin, gdouble* value, gpointer self);
  static gboolean OnLabelPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void OnOk(GtkButton* button, gpointer self);
  static void OnCancel(GtkButton* button, gpointer self);
  static void OnDestroy(GtkWidget* widget, gpointer self);
  static gboolean OnDrawTitleFrame(GtkWidget* widget, cairo_t* cr, gpointer self);

  TDistributeConfigForm* presenter_ = nullptr;
  int quietDepth_ = 0;  // > 0 while this view changes controls for the presenter
  bool destroyed_ = false;

  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GtkWidget* notebook_ = nullptr;
  std::array<GtkWidget*, 3> pages_{};
  std::array<LabelWidgets, 5> labels_{};
  std::array<GtkWidget*, 12> toggles_{};
  GtkWidget* noImageSizeRadio_ = nullptr;  // hidden member of the Image Size group: all three off
  std::array<GtkWidget*, 2> spins_{};
  GtkWidget* colourBox_ = nullptr;
  GtkListStore* colourStore_ = nullptr;
  GtkWidget* readmeView_ = nullptr;
};

}  // namespace tavrel
