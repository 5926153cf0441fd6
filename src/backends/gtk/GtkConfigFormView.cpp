/*
 * Builds and runs the GTK 3 settings form as a passive view: it lays the controls out at fixed
 * pixel places, forwards what the user does to a presenter, and carries out what the presenter
 * asks. Labels, toggles, spin buttons and pages are kept in arrays indexed by the form's enums,
 * and each widget carries its enum index as object data, so one static handler serves every
 * control of a kind. A depth counter, raised by Quiet around changes the view makes for the
 * presenter, keeps those changes from being reported back as user actions. Run shows the form,
 * lets the presenter fill it, and blocks in gtk_main until the window is destroyed; destroyed_
 * then guards the calls that may still come afterwards.
 */
#include "backends/gtk/GtkConfigFormView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/gtk/GtkDisplayText.h"
#include "screens/ImageConfigFormColours.h"
#include "screens/ImageConfigForm.h"

namespace tavrel {

namespace {

// The form's client area and its fixed places, in pixels.
constexpr int kFormWidth = 438;
constexpr int kFormHeight = 334;

// Theme spacing is made small enough for the form's fixed layout of 8-point text.
constexpr const char* kFormCss = R"css(
.tavrel-config, .tavrel-config * { font-family: "MS Sans Serif", Sans; font-size: 8pt; }
.tavrel-config button { padding: 0 4px; min-height: 0; min-width: 0; }
.tavrel-config spinbutton button { padding: 0 2px; min-width: 12px; }
.tavrel-config spinbutton entry, .tavrel-config spinbutton { min-height: 0; padding-top: 0; padding-bottom: 0; }
.tavrel-config combobox button { padding: 0 2px; }
.tavrel-config notebook tab { padding: 2px 6px; min-height: 0; }
.tavrel-config checkbutton, .tavrel-config radiobutton { padding: 0; min-height: 0; }
.tavrel-config frame > label { margin: 0 2px; }
)css";

struct RgbText {
  guint16 r, g, b;  // 16-bit channels, as Pango takes them
};
constexpr RgbText kLinkColour{55 * 257, 55 * 257, 255 * 257};  // 16725815
constexpr RgbText kGrey{128 * 257, 128 * 257, 128 * 257};
// The title outline's colour as Cairo takes it, each channel a fraction from 0 to 1.
constexpr double kTitleFrameRed = 64 / 255.0, kTitleFrameGreen = 128 / 255.0, kTitleFrameBlue = 128 / 255.0;

// Absolute font sizes in pixels; Pango wants them times PANGO_SCALE (1024), so 12 pixels become
// 12288 units.
constexpr int kLinkFontPixels = 12;
constexpr int kTitleFontPixels = 19;

// The sender handed to a label's click handler.
constexpr const char* kLabelKey = "tavrel-label";
// Object-data keys under which each toggle and spin button carries its enum index, read back by
// the shared handlers.
constexpr const char* kToggleKey = "tavrel-toggle";
constexpr const char* kSpinKey = "tavrel-spin";

// Changes that the view makes on the presenter's behalf are not reported back.
class Quiet {
 public:
  // Nests: each live Quiet adds one to the depth, and the handlers stay silent while it is above
  // zero, so a quiet change made inside another stays quiet.
  explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
  ~Quiet() { --depth_; }

 private:
  // Refers to the view's counter, so a Quiet must not outlive the view.
  int& depth_;
};

// Each 8-bit channel becomes a fraction, e.g. 128 gives about 0.502; alpha is always opaque.
GdkRGBA ToRgba(Colour c) { return GdkRGBA{RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, 1.0}; }

Colour FromRgba(const GdkRGBA& rgba) {
  // Out-of-range values are clamped, then rounded to the nearest step: 0.5 * 255 = 127.5 rounds to
  // 128.
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return MakeColour(channel(rgba.red), channel(rgba.green), channel(rgba.blue));
}

// A swatch 12 pixels wide with a dark frame, filled with `colour`.
GdkPixbuf* MakeSwatch(Colour colour) {
  constexpr int kSize = 12;
  GdkPixbuf* swatch = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kSize, kSize);
  // The whole square takes the frame colour first; the fill value is packed RGBA with red in the
  // top byte.
  gdk_pixbuf_fill(swatch, 0x404040FFu);
  // The inner square shares the swatch's pixels, so filling it paints inside a one-pixel border;
  // dropping it afterwards leaves those pixels as drawn.
  GdkPixbuf* inner = gdk_pixbuf_new_subpixbuf(swatch, 1, 1, kSize - 2, kSize - 2);
  // Packs the colour the same way, e.g. pure red gives 0xFF0000FF.
  gdk_pixbuf_fill(inner, (guint32(RedOf(colour)) << 24) | (guint32(GreenOf(colour)) << 16) |
                             (guint32(BlueOf(colour)) << 8) | 0xFFu);
  g_object_unref(inner);
  // The caller owns the returned swatch and must unref it.
  return swatch;
}

void AddAttributes(GtkWidget* label, std::initializer_list<PangoAttribute*> attributes) {
  // Starts from a copy of the label's current attributes, so earlier calls keep their effect.
  PangoAttrList* list = gtk_label_get_attributes(GTK_LABEL(label));
  list = list ? pango_attr_list_copy(list) : pango_attr_list_new();
  // The list takes ownership of each attribute; one of the same kind already in the list is
  // replaced rather than stacked, so a later call can change a colour or size.
  for (PangoAttribute* attribute : attributes) pango_attr_list_change(list, attribute);
  gtk_label_set_attributes(GTK_LABEL(label), list);
  // The label holds its own reference, so ours is dropped.
  pango_attr_list_unref(list);
}

// Returns the fixed container inside the frame, so callers place controls relative to the frame,
// not the page.
GtkWidget* AddFrame(GtkWidget* fixed, const char* text, int left, int top, int width, int height) {
  GtkWidget* frame = gtk_frame_new(text);
  gtk_widget_set_size_request(frame, width, height);
  gtk_fixed_put(GTK_FIXED(fixed), frame, left, top);
  GtkWidget* inside = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(frame), inside);
  return inside;
}

void AddPlainLabel(GtkWidget* fixed, const char* text, int left, int top) {
  GtkWidget* label = gtk_label_new(text);
  gtk_fixed_put(GTK_FIXED(fixed), label, left, top);
}

// Turns a form enum into the index used for labels_, toggles_, spins_ and pages_.
int IndexOf(auto value) { return static_cast<int>(value); }

// The three visible members of the image-size group, which SetChecked can leave all unchecked.
bool IsImageSizeRadio(ConfigToggle t) {
  return t == ConfigToggle::OptimizationRadio || t == ConfigToggle::OriginalRadio || t == ConfigToggle::StretchRadio;
}
// Every toggle at or after MouseMoveCheck in the enum counts as an exit-page box.
bool IsExitBox(ConfigToggle t) { return IndexOf(t) >= IndexOf(ConfigToggle::MouseMoveCheck); }

}  // namespace

GtkConfigFormView::GtkConfigFormView() { BuildForm(); }

// OnDestroy sets destroyed_ when the window is already gone, so it is not destroyed twice; the
// colour store was kept with a reference of the view's own.
GtkConfigFormView::~GtkConfigFormView() {
  if (!destroyed_ && window_) gtk_widget_destroy(window_);
  if (colourStore_) g_object_unref(colourStore_);
}

// Every widget is made once here, before the presenter is called; values and most texts come
// later, from FormShow in Run.
void GtkConfigFormView::BuildForm() {
  GtkCssProvider* css = gtk_css_provider_new();
  // The rules apply to the whole screen but are scoped by the tavrel-config class, which only this
  // window carries, so other windows keep the theme's spacing.
  gtk_css_provider_load_from_data(css, kFormCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider.
  g_object_unref(css);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), std::string(TDistributeConfigForm::kCaption).c_str());
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "tavrel-config");
  // OnDestroy records that the widgets are gone and ends gtk_main.
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  // A dialog border: the window menu and the close box, no minimise or maximise.
  g_signal_connect(window_, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                     GdkWindow* gdkWindow = gtk_widget_get_window(w);
                     gdk_window_set_functions(gdkWindow, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
                     gdk_window_set_decorations(gdkWindow,
                                                GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
                   }),
                   nullptr);

  fixed_ = gtk_fixed_new();
  gtk_widget_set_size_request(fixed_, kFormWidth, kFormHeight);
  gtk_container_add(GTK_CONTAINER(window_), fixed_);

  GtkWidget* titleFrame = gtk_drawing_area_new();  // the outline around the title band
  gtk_widget_set_size_request(titleFrame, 396, 51);
  g_signal_connect(titleFrame, "draw", G_CALLBACK(OnDrawTitleFrame), this);
  gtk_fixed_put(GTK_FIXED(fixed_), titleFrame, 22, 21);

  // A width of -1 lets the title size itself, left-aligned and never cut.
  AddLabel(ConfigLabel::title_label, fixed_, 32, 24, -1, 0.0f);
  // The title gets its own family and a larger absolute size.
  AddAttributes(labels_[IndexOf(ConfigLabel::title_label)].label,
                {pango_attr_family_new("Comic Sans MS"), pango_attr_size_new_absolute(kTitleFontPixels * PANGO_SCALE)});
  // Right-aligned in fixed widths, so longer text is cut at its start; their tops come from the
  // form's constants and SetLabelTop can move them later.
  AddLabel(ConfigLabel::AuthorLabel, fixed_, 264, TDistributeConfigForm::kAuthorLabelTop, 144, 1.0f);
  AddLabel(ConfigLabel::WebsiteLabel, fixed_, 132, TDistributeConfigForm::kWebsiteLabelTop, 276, 1.0f);
  ApplyLinkLook(ConfigLabel::WebsiteLabel);

  notebook_ = gtk_notebook_new();
  gtk_widget_set_size_request(notebook_, 397, 201);
  gtk_fixed_put(GTK_FIXED(fixed_), notebook_, 21, 85);
  const char* pageNames[] = {"Options", "Exit Conditions", "Readme"};
  // The page order here must match ConfigPage, since pages are looked up by its index; only the
  // read-me page scrolls.
  for (int i = 0; i < 3; ++i) {
    pages_[i] = i == 2 ? gtk_scrolled_window_new(nullptr, nullptr) : gtk_fixed_new();
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), pages_[i], gtk_label_new(pageNames[i]));
  }
  BuildOptionsPage(pages_[IndexOf(ConfigPage::OptionsPage)]);
  BuildExitPage(pages_[IndexOf(ConfigPage::ExitConditionsPage)]);
  BuildReadmePage(pages_[IndexOf(ConfigPage::ReadmePage)]);

  GtkWidget* ok = gtk_button_new_with_mnemonic(GtkMnemonicText("&OK").c_str());
  gtk_widget_set_size_request(ok, 73, 25);
  gtk_fixed_put(GTK_FIXED(fixed_), ok, 257, 297);
  g_signal_connect(ok, "clicked", G_CALLBACK(OnOk), this);
  // The OK button is the window's default, so Enter in a spin button, which activates the default,
  // presses it.
  gtk_widget_set_can_default(ok, TRUE);
  gtk_window_set_default(GTK_WINDOW(window_), ok);

  GtkWidget* cancel = gtk_button_new_with_mnemonic(GtkMnemonicText("&Cancel").c_str());
  gtk_widget_set_size_request(cancel, 73, 25);
  gtk_fixed_put(GTK_FIXED(fixed_), cancel, 341, 297);
  g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancel), this);

  // The maker's credit: the address follows "- Powered by" whatever width the font gives it.
  GtkWidget* credit = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 3);
  gtk_fixed_put(GTK_FIXED(fixed_), credit, 25, 300);
  // Inside the box the given left and top are stored but do not place the label; the box lays its
  // children out in a row.
  AddLabel(ConfigLabel::PoweredByLabel, credit, 25, 300, -1, 0.0f);
  gtk_label_set_text(GTK_LABEL(labels_[IndexOf(ConfigLabel::PoweredByLabel)].label), "- Powered by");
  // Greyed by a foreground attribute rather than by the theme.
  AddAttributes(labels_[IndexOf(ConfigLabel::PoweredByLabel)].label,
                {pango_attr_foreground_new(kGrey.r, kGrey.g, kGrey.b)});
  AddLabel(ConfigLabel::MakerWebsiteLabel, credit, 90, 300, -1, 0.0f);
  gtk_label_set_text(GTK_LABEL(labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)].label),
                     std::string(TDistributeConfigForm::kMakerText).c_str());
  AddAttributes(
      labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)].label,
      {pango_attr_foreground_new(kGrey.r, kGrey.g, kGrey.b), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)});
  // Marked as a link for the hand cursor, without ApplyLinkLook's colour and size.
  SetHandCursor(ConfigLabel::MakerWebsiteLabel);
}

void GtkConfigFormView::BuildOptionsPage(GtkWidget* page) {
  // Positions inside each frame are relative to the frame's own fixed container.
  GtkWidget* transition = AddFrame(page, "Transition Setting", 14, 15, 223, 102);
  AddPlainLabel(transition, "Background Color: ", 8, 8);
  BuildColourBox(transition, 110, 3, 104);
  AddPlainLabel(transition, "Redraw interval (sec):", 8, 36);
  AddSpin(ConfigSpin::IntervalEdit, transition, 134, 31, 80);
  AddPlainLabel(transition, "Transition Speed:", 8, 62);
  AddSpin(ConfigSpin::SpeedEdit, transition, 134, 57, 80);

  // "Image Size" stops where "Image Sequence" begins, so the two boxes do not overlap.
  GtkWidget* size = AddFrame(page, "Image Size", 252, 15, 121, 78);
  // The first radio starts a new group; the others join it through `first`.
  GtkWidget* first = AddToggle(ConfigToggle::OptimizationRadio, size, nullptr, "Optimization", 8, 2, 105);
  AddToggle(ConfigToggle::OriginalRadio, size, first, "Original Size", 8, 20, 105);
  AddToggle(ConfigToggle::StretchRadio, size, first, "Stretch to Screen", 8, 38, 105);
  // A hidden fourth member of the group, kept out of show_all, lets SetChecked leave all three
  // visible radios unchecked.
  noImageSizeRadio_ = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(first));
  gtk_widget_set_no_show_all(noImageSizeRadio_, TRUE);
  gtk_fixed_put(GTK_FIXED(size), noImageSizeRadio_, 0, 0);

  GtkWidget* sequence = AddFrame(page, "Image Sequence", 252, 95, 121, 66);
  GtkWidget* normal = AddToggle(ConfigToggle::NormalizeRadio, sequence, nullptr, "Normalize", 8, 2, 105);
  AddToggle(ConfigToggle::RandomizeRadio, sequence, normal, "Shuffle", 8, 20, 105);

  // These check boxes sit straight on the page, outside any frame.
  AddToggle(ConfigToggle::PlayMusicCheck, page, nullptr, "Play background music", 14, 124, 223);
  AddToggle(ConfigToggle::CaptionCheck, page, nullptr, "Show Image Caption", 14, 144, 223);

  // The form as designed, before FormShow fills it.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggles_[IndexOf(ConfigToggle::OptimizationRadio)]), TRUE);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggles_[IndexOf(ConfigToggle::NormalizeRadio)]), TRUE);
}

void GtkConfigFormView::BuildExitPage(GtkWidget* page) {
  GtkWidget* group = AddFrame(page, "Saver Exit Conditions", 14, 15, 359, 84);
  AddToggle(ConfigToggle::MouseMoveCheck, group, nullptr, "Mouse Move Event", 10, 4, 330);
  AddToggle(ConfigToggle::MousePressCheck, group, nullptr, "Mouse Button Press", 10, 24, 330);
  AddToggle(ConfigToggle::KeyboardCheck, group, nullptr, "Keyboard Button Press", 10, 44, 330);
  AddToggle(ConfigToggle::ShowCursorCheck, page, nullptr, "Show mouse cursor && Ignore mouse events", 14, 110, 359);
  AddToggle(ConfigToggle::EscKeyCheck, page, nullptr, "Exit only when press ESC key ", 14, 132, 359);
}

void GtkConfigFormView::BuildReadmePage(GtkWidget* page) {
  // The read-me box: plain text the user may edit; nothing typed there is kept.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(page), GTK_POLICY_ALWAYS, GTK_POLICY_ALWAYS);
  // Scroll bars always take their own space instead of overlaying the text.
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(page), FALSE);
  readmeView_ = gtk_text_view_new();
  // Lines are not wrapped, so long lines scroll sideways.
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(readmeView_), GTK_WRAP_NONE);
  gtk_container_add(GTK_CONTAINER(page), readmeView_);
}

// Every label sits in an event box, because a GtkLabel has no window of its own to take clicks and
// pointer crossings.
GtkWidget* GtkConfigFormView::AddLabel(ConfigLabel which, GtkWidget* parent, int left, int top, int width,
                                       float xalign) {
  // The left is kept for SetLabelTop, which moves the label vertically only.
  LabelWidgets& widgets = labels_[IndexOf(which)];
  widgets.left = left;
  widgets.box = gtk_event_box_new();
  // An invisible event box catches input without painting a background over the form.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(widgets.box), FALSE);
  // Starts empty; the text comes later, from the builder or SetLabelText.
  widgets.label = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(widgets.label), xalign);
  if (width > 0) {
    // A fixed width: longer text is cut, keeping the end that the right alignment shows.
    gtk_widget_set_size_request(widgets.box, width, -1);
    gtk_label_set_ellipsize(GTK_LABEL(widgets.label), PANGO_ELLIPSIZE_START);
  }
  gtk_container_add(GTK_CONTAINER(widgets.box), widgets.label);
  // Only a fixed parent takes coordinates; any other container, such as the credit box, places the
  // label itself.
  if (GTK_IS_FIXED(parent)) {
    gtk_fixed_put(GTK_FIXED(parent), widgets.box, left, top);
  } else {
    gtk_container_add(GTK_CONTAINER(parent), widgets.box);
  }
  // The enum index rides on the box so the shared handlers can find the label's slot.
  g_object_set_data(G_OBJECT(widgets.box), kLabelKey, GINT_TO_POINTER(IndexOf(which)));
  gtk_widget_add_events(widgets.box, GDK_BUTTON_PRESS_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(widgets.box, "button-press-event", G_CALLBACK(OnLabelPress), this);
  // The hand cursor shows while the pointer is over a link.
  g_signal_connect(widgets.box, "enter-notify-event", G_CALLBACK(+[](GtkWidget* box, GdkEvent*, gpointer self) {
                     auto* view = static_cast<GtkConfigFormView*>(self);
                     const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(box), kLabelKey));
                     // Labels not marked by SetHandCursor keep the normal pointer.
                     if (!view->labels_[index].link) return FALSE;
                     // The cursor is set for the whole form's window; the leave handler puts the
                     // default back.
                     GdkWindow* window = gtk_widget_get_window(view->window_);
                     GdkCursor* hand = gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer");
                     gdk_window_set_cursor(window, hand);
                     // The window holds its own reference to the cursor; an unknown cursor name
                     // gives null, which sets the default.
                     if (hand) g_object_unref(hand);
                     // FALSE lets the crossing event go on to other handlers.
                     return FALSE;
                   }),
                   this);
  // Resets on leaving any label, link or not.
  g_signal_connect(widgets.box, "leave-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     auto* view = static_cast<GtkConfigFormView*>(self);
                     gdk_window_set_cursor(gtk_widget_get_window(view->window_), nullptr);
                     return FALSE;
                   }),
                   this);
  return widgets.box;
}

GtkWidget* GtkConfigFormView::AddToggle(ConfigToggle toggle, GtkWidget* fixed, GtkWidget* groupWith, const char* text,
                                        int left, int top, int width) {
  const std::string mnemonic = GtkMnemonicText(text);
  // Toggles up to RandomizeRadio in the enum are radio buttons and the rest check boxes, so the
  // enum must list the radios first.
  const bool radio = IndexOf(toggle) <= IndexOf(ConfigToggle::RandomizeRadio);
  // A radio with no `groupWith` starts a new group.
  GtkWidget* button =
      !radio      ? gtk_check_button_new_with_mnemonic(mnemonic.c_str())
      : groupWith ? gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(groupWith), mnemonic.c_str())
                  : gtk_radio_button_new_with_mnemonic(nullptr, mnemonic.c_str());
  gtk_widget_set_size_request(button, width, -1);
  gtk_fixed_put(GTK_FIXED(fixed), button, left, top);
  g_object_set_data(G_OBJECT(button), kToggleKey, GINT_TO_POINTER(IndexOf(toggle)));
  // Every toggle reports to OnToggled, which drops quiet changes and all but the exit-page boxes.
  g_signal_connect(button, "toggled", G_CALLBACK(OnToggled), this);
  toggles_[IndexOf(toggle)] = button;
  return button;
}

GtkWidget* GtkConfigFormView::AddSpin(ConfigSpin spin, GtkWidget* fixed, int left, int top, int width) {
  const SpinRange& range = TDistributeConfigForm::RangeOf(spin);
  // Values shown before the presenter fills the form: 3 for the interval, 4 for any other spin.
  const double designValue = spin == ConfigSpin::IntervalEdit ? 3 : 4;
  // The presenter's range bounds the value; step 1, page 10, and a page size of 0 as a spin button
  // needs.
  GtkAdjustment* adjustment = gtk_adjustment_new(designValue, range.MinValue, range.MaxValue, 1, 10, 0);
  GtkWidget* button = gtk_spin_button_new(adjustment, 1, 0);
  // Any text may be typed; the presenter's rule reads it when the focus leaves.
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(button), FALSE);
  // The value is updated whatever the text, not only when it lies in range.
  gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(button), GTK_UPDATE_ALWAYS);
  gtk_entry_set_width_chars(GTK_ENTRY(button), 4);
  gtk_entry_set_activates_default(GTK_ENTRY(button), TRUE);
  gtk_widget_set_size_request(button, width, -1);
  gtk_fixed_put(GTK_FIXED(fixed), button, left, top);
  g_object_set_data(G_OBJECT(button), kSpinKey, GINT_TO_POINTER(IndexOf(spin)));
  // OnSpinInput turns typed text into the spin's value; leaving the field lets the presenter check
  // it.
  g_signal_connect(button, "input", G_CALLBACK(OnSpinInput), this);
  g_signal_connect(button, "focus-out-event", G_CALLBACK(OnSpinFocusOut), this);
  spins_[IndexOf(spin)] = button;
  return button;
}

void GtkConfigFormView::BuildColourBox(GtkWidget* fixed, int left, int top, int width) {
  // Column 0 holds the swatch, column 1 the colour's name.
  colourStore_ = gtk_list_store_new(2, GDK_TYPE_PIXBUF, G_TYPE_STRING);
  // One row per standard colour in kStandardColours' order, so a row's index is the entry number
  // the presenter uses.
  for (const NamedColour& entry : kStandardColours) {
    GdkPixbuf* swatch = MakeSwatch(entry.Value);
    gtk_list_store_insert_with_values(colourStore_, nullptr, -1, 0, swatch, 1, std::string(entry.Name).c_str(), -1);
    // The store keeps its own reference to the swatch.
    g_object_unref(swatch);
  }
  // The custom row comes last, with a swatch of colour value 0 until SetCustomColour repaints it.
  GdkPixbuf* custom = MakeSwatch(0);
  gtk_list_store_insert_with_values(colourStore_, nullptr, -1, 0, custom, 1, std::string(kCustomColourName).c_str(),
                                    -1);
  g_object_unref(custom);

  colourBox_ = gtk_combo_box_new_with_model(GTK_TREE_MODEL(colourStore_));  // BackcolorCb
  GtkCellRenderer* swatchCell = gtk_cell_renderer_pixbuf_new();
  // The swatch cell keeps its size; the name cell takes the remaining width.
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(colourBox_), swatchCell, FALSE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(colourBox_), swatchCell, "pixbuf", 0);
  GtkCellRenderer* nameCell = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(colourBox_), nameCell, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(colourBox_), nameCell, "text", 1);
  // No change handler is connected yet, so this first selection is never reported.
  gtk_combo_box_set_active(GTK_COMBO_BOX(colourBox_), 0);  // black at design
  gtk_widget_set_size_request(colourBox_, width, -1);
  gtk_fixed_put(GTK_FIXED(fixed), colourBox_, left, top);
  g_signal_connect(colourBox_, "changed", G_CALLBACK(OnColourChanged), this);
}

void GtkConfigFormView::ApplyLinkLook(ConfigLabel which) {
  LabelWidgets& widgets = labels_[IndexOf(which)];
  // Underline, link colour and a 12-pixel size, replacing earlier attributes of those kinds.
  AddAttributes(widgets.label, {pango_attr_underline_new(PANGO_UNDERLINE_SINGLE),
                                pango_attr_foreground_new(kLinkColour.r, kLinkColour.g, kLinkColour.b),
                                pango_attr_size_new_absolute(kLinkFontPixels * PANGO_SCALE)});
  SetHandCursor(which);
}

// Only the flag the enter handler reads; the look stays as it is.
void GtkConfigFormView::SetHandCursor(ConfigLabel which) { labels_[IndexOf(which)].link = true; }

void GtkConfigFormView::Run() {
  // Shows the contents before the presenter runs, so what FormShow hides stays hidden; the window
  // itself appears only when presented below.
  gtk_widget_show_all(fixed_);
  if (presenter_) {
    // Everything FormShow sets is filled in quietly, not reported back as user changes.
    Quiet quiet(quietDepth_);
    presenter_->FormShow();
  }
  // FormShow may close the form; then there is no window to show and no loop to run.
  if (destroyed_) return;
  gtk_window_present(GTK_WINDOW(window_));
  // Blocks until OnDestroy quits the loop.
  gtk_main();
}

// --- What the presenter asks for ---

void GtkConfigFormView::SelectPage(ConfigPage page) {
  // The page number is the ConfigPage index, matching the order the pages were appended.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), IndexOf(page));
}

void GtkConfigFormView::SetPageVisible(ConfigPage page, bool visible) {
  gtk_widget_set_visible(pages_[IndexOf(page)], visible);
}

void GtkConfigFormView::SetLabelText(ConfigLabel label, const std::string& text) {
  gtk_label_set_text(GTK_LABEL(labels_[IndexOf(label)].label), DisplayText(text).c_str());
}

void GtkConfigFormView::SetLabelHint(ConfigLabel label, const std::string& hint) {
  const std::string shown = DisplayText(hint);
  // An empty hint removes the tooltip rather than showing an empty one.
  gtk_widget_set_tooltip_text(labels_[IndexOf(label)].box, shown.empty() ? nullptr : shown.c_str());
}

void GtkConfigFormView::SetLabelVisible(ConfigLabel label, bool visible) {
  gtk_widget_set_visible(labels_[IndexOf(label)].box, visible);
}

void GtkConfigFormView::MakeLabelLink(ConfigLabel label) { ApplyLinkLook(label); }

void GtkConfigFormView::SetLabelTop(ConfigLabel label, int top) {
  LabelWidgets& widgets = labels_[IndexOf(label)];
  // Moves within the form's own fixed container at the stored left, so it fits labels placed
  // directly on the form.
  gtk_fixed_move(GTK_FIXED(fixed_), widgets.box, widgets.left, top);
}

// GTK 3 shows tooltips after a delay of its own; it has no per-application setting for it.
void GtkConfigFormView::SetHintPause(int) {}

void GtkConfigFormView::SetReadmeText(const std::string& bytes) {
  // The raw read-me bytes are turned into displayable text, which replaces the whole buffer.
  const std::string text = ReadmeDisplayText(bytes);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(readmeView_)), text.data(),
                           static_cast<gint>(text.size()));
}

bool GtkConfigFormView::ReadmeEmpty() const {
  // Counts characters, so a buffer holding only a line break is not empty.
  return gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(GTK_TEXT_VIEW(readmeView_))) == 0;
}

void GtkConfigFormView::SetChecked(ConfigToggle toggle, bool checked) {
  Quiet quiet(quietDepth_);
  GtkToggleButton* button = GTK_TOGGLE_BUTTON(toggles_[IndexOf(toggle)]);
  // Only an active image-size radio needs the hidden member; any other toggle, or a radio already
  // off, goes through the plain call below.
  if (!checked && IsImageSizeRadio(toggle) && gtk_toggle_button_get_active(button)) {
    // A radio group always has one member on; the hidden member takes it so none shows checked.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(noImageSizeRadio_), TRUE);
    return;
  }
  gtk_toggle_button_set_active(button, checked);
}

bool GtkConfigFormView::Checked(ConfigToggle toggle) const {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggles_[IndexOf(toggle)]));
}

void GtkConfigFormView::SetEnabled(ConfigToggle toggle, bool enabled) {
  gtk_widget_set_sensitive(toggles_[IndexOf(toggle)], enabled);
}

void GtkConfigFormView::SetSpinValue(ConfigSpin spin, int value) {
  Quiet quiet(quietDepth_);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(spins_[IndexOf(spin)]), value);
}

std::string GtkConfigFormView::SpinText(ConfigSpin spin) const {
  // The raw text as typed, not the adjustment's value.
  return gtk_entry_get_text(GTK_ENTRY(spins_[IndexOf(spin)]));
}

void GtkConfigFormView::SelectColourEntry(int entry) {
  if (destroyed_) return;  // the form was closed while the colour chooser was up
  Quiet quiet(quietDepth_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(colourBox_), entry);
}

void GtkConfigFormView::SetCustomColour(Colour colour) {
  if (destroyed_) return;
  GtkTreeIter custom;
  // Only the custom row's swatch changes; its name stays, and a store without that row is left as
  // is.
  if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(colourStore_), &custom, nullptr, kCustomColourEntry)) return;
  GdkPixbuf* swatch = MakeSwatch(colour);
  // The store takes its own reference, replacing the old swatch.
  gtk_list_store_set(colourStore_, &custom, 0, swatch, -1);
  g_object_unref(swatch);
}

std::optional<Colour> GtkConfigFormView::AskForColour(Colour initial) {
  // Made modal over the form, its parent.
  GtkWidget* chooser = gtk_color_chooser_dialog_new("Color", GTK_WINDOW(window_));
  // The form can be closed while the chooser is up: the chooser then goes with it, and the
  // reference keeps the object valid until it is looked at below.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(chooser), TRUE);
  g_object_ref(chooser);
  gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(chooser), FALSE);
  const GdkRGBA start = ToRgba(initial);
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &start);
  std::optional<Colour> chosen;
  // gtk_dialog_run blocks in a nested loop; a colour is returned only when OK was chosen and the
  // form still exists.
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_OK && !destroyed_) {
    GdkRGBA picked;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &picked);
    chosen = FromRgba(picked);
  }
  // Destroys the chooser unless the form's closing already did; dropping the extra reference then
  // frees it.
  gtk_widget_destroy(chooser);
  g_object_unref(chooser);
  return chosen;
}

void GtkConfigFormView::OpenAddress(const std::string& address) {
  GError* error = nullptr;
  // Hands the address to the desktop's handler for it, on the form's screen.
  if (!gtk_show_uri_on_window(GTK_WINDOW(window_), address.c_str(), GDK_CURRENT_TIME, &error)) {
    g_clear_error(&error);  // nothing happens in the dialog when the desktop cannot open it
  }
}

void GtkConfigFormView::ReportSaveFailure(const std::string& why) {
  // Blocks until closed; the reason goes in as the argument of "%s", so a '%' in it is shown as
  // written.
  GtkWidget* message = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                              GTK_BUTTONS_CLOSE, "The settings were not saved");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", why.c_str());
  gtk_window_set_title(GTK_WINDOW(message), "Settings not saved");
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

void GtkConfigFormView::ReportSavedElsewhere(const std::string& where) {
  // The same modal pattern as ReportSaveFailure, with the place the settings went as secondary
  // text.
  GtkWidget* message = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                              GTK_BUTTONS_CLOSE, "The settings were saved elsewhere");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", where.c_str());
  gtk_window_set_title(GTK_WINDOW(message), "Settings saved elsewhere");
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

void GtkConfigFormView::CloseForm() {
  // Destroying the window runs OnDestroy, which ends Run's gtk_main.
  if (!destroyed_) gtk_widget_destroy(window_);
}

// --- What the user does ---

void GtkConfigFormView::OnToggled(GtkToggleButton* button, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  // AddToggle stored the toggle's enum index on the button.
  const auto toggle = ConfigToggle(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kToggleKey)));
  // Radios fire toggled both when turned on and off; only user changes to exit-page boxes reach
  // the presenter, all through ShowCursorCheckClick.
  if (view->quietDepth_ == 0 && view->presenter_ && IsExitBox(toggle)) view->presenter_->ShowCursorCheckClick();
}

void GtkConfigFormView::OnColourChanged(GtkComboBox* box, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  // Passes the active row's index, which is -1 when no row is active.
  if (view->quietDepth_ == 0 && view->presenter_) view->presenter_->BackcolorCbChange(gtk_combo_box_get_active(box));
}

gboolean GtkConfigFormView::OnSpinFocusOut(GtkWidget* widget, GdkEvent*, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  const auto spin = ConfigSpin(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kSpinKey)));
  // Reports every focus loss, even during quiet changes; FALSE keeps GTK's own focus-out handling.
  if (view->presenter_) view->presenter_->SpinEditExit(spin);
  return FALSE;
}

// The presenter's rule turns the typed text into the value; TRUE tells GTK the text was converted,
// so its own parsing is skipped.
gint GtkConfigFormView::OnSpinInput(GtkSpinButton* button, gdouble* value, gpointer) {
  const auto spin = ConfigSpin(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kSpinKey)));
  *value = TDistributeConfigForm::SpinValueOfText(spin, gtk_entry_get_text(GTK_ENTRY(button)));
  return TRUE;
}

gboolean GtkConfigFormView::OnLabelPress(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  // Only a single press of the primary button counts; a double click's extra press arrives as
  // another event type and is let through.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || !view->presenter_) return FALSE;
  const auto label = ConfigLabel(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kLabelKey)));
  // Every label reports its clicks, link or not; the presenter decides what a click means.
  view->presenter_->LinkLabelClick(label);
  return TRUE;
}

void GtkConfigFormView::OnOk(GtkButton*, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  if (view->presenter_) view->presenter_->OkClick();
}

void GtkConfigFormView::OnCancel(GtkButton*, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  if (view->presenter_) view->presenter_->CancelClick();
}

void GtkConfigFormView::OnDestroy(GtkWidget*, gpointer self) {
  auto* view = static_cast<GtkConfigFormView*>(self);
  // Set first, so calls that come back during the closing skip the widgets.
  view->destroyed_ = true;
  // Quits only a running gtk_main: a form destroyed during FormShow, before Run enters the loop,
  // has none to quit.
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean GtkConfigFormView::OnDrawTitleFrame(GtkWidget* widget, cairo_t* cr, gpointer) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  cairo_set_source_rgb(cr, kTitleFrameRed, kTitleFrameGreen, kTitleFrameBlue);
  cairo_set_line_width(cr, 1.0);
  // Half-pixel offsets put the one-pixel line on pixel centres, so it stays sharp: for a width of
  // 396 the sides run along columns 0 and 395.
  cairo_rectangle(cr, 0.5, 0.5, width - 1.0, height - 1.0);
  cairo_stroke(cr);
  return FALSE;
}

}  // namespace tavrel
