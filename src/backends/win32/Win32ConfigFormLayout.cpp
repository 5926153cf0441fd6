/*
 * Holds the settings dialog's control table and scales its placements and font sizes from 96 dots
 * per inch to a monitor's dpi. Each row of kRows gives a control's parent, class, text,
 * identifier, place and style, and ConfigFormControls hands the whole table out as a read-only
 * span. PlaceAt turns a row's place into a rectangle at a given dpi, except for rows of width 0,
 * which take their parent's client area whole. ConfigFormSizeAt and FontHeightAt scale the form's
 * size and its font heights the same way, through ScaledForDpi.
 */
#include "backends/win32/Win32ConfigFormLayout.h"

#include <commctrl.h>
#include <richedit.h>

#include <array>

#include "backends/win32/Win32Dpi.h"

namespace tavrel {

namespace {

using enum ControlParent;
using control_id::ArrowsOf;
using control_id::EditOf;
using control_id::Of;
using T = ConfigToggle;
using L = ConfigLabel;
using S = ConfigSpin;

// Labels of the form take no "&" mnemonics: their texts come from the settings file.
constexpr DWORD kFormLabel = SS_NOPREFIX | SS_NOTIFY;
// WS_GROUP on a group box starts a new group, so arrow keys used in the controls before the box
// stop at it.
constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;
// Each check box starts its own group, so arrow keys never move from one check box to the next,
// and WS_TABSTOP lets Tab reach each one.
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
// The first radio of a set takes WS_GROUP and WS_TABSTOP. Tab lands on the set once, and arrow
// keys move among the radios after it up to the next WS_GROUP control.
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP;
// Without WS_GROUP these radios join the group begun by the nearest earlier kFirstRadio; for
// example, "Original Size" and "Stretch to Screen" join "Optimization", and an automatic radio
// unchecks the others of its group.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// ES_AUTOHSCROLL lets a value longer than the edit's width scroll instead of being refused.
constexpr DWORD kSpinEdit = ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
// UDS_SETBUDDYINT writes the arrows' position into the buddy edit as text, and UDS_NOTHOUSANDS
// keeps separators out of it, so 1000 is written "1000", not "1,000".
constexpr DWORD kSpinArrows = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// Page labels also take no mnemonics but, unlike form labels, lack SS_NOTIFY, so clicking them
// sends no STN_CLICKED.
constexpr DWORD kPageLabel = SS_NOPREFIX;

// Group boxes keep their places from the form; the members' places inside them are ours. "Image
// Size" stops where "Image Sequence" begins, so that the two boxes do not overlap.
constexpr std::array kRows{
    // The form. The title band's outline is painted by the form itself; the title stops short
    // of the author's column.
    ControlRow{Form, WC_TABCONTROLW, L"", control_id::kPageControl, 21, 85, 397, 201,
               WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0},
    ControlRow{Form, L"BUTTON", L"&OK", control_id::kOk, 257, 297, 73, 25, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    ControlRow{Form, L"BUTTON", L"&Cancel", control_id::kCancel, 341, 297, 73, 25, BS_PUSHBUTTON | WS_TABSTOP, 0},
    ControlRow{Form, L"STATIC", L"", Of(L::title_label), 32, 24, 230, 27, kFormLabel, 0},
    ControlRow{Form, L"STATIC", L"", Of(L::AuthorLabel), 264, 36, 144, 14, kFormLabel | SS_RIGHT, 0},
    ControlRow{Form, L"STATIC", L"", Of(L::WebsiteLabel), 132, 51, 276, 15, kFormLabel | SS_RIGHT, 0},
    ControlRow{Form, L"STATIC", L"- Powered by", Of(L::PoweredByLabel), 25, 300, 64, 14, kFormLabel, 0},
    ControlRow{Form, L"STATIC", L"", Of(L::MakerWebsiteLabel), 90, 300, 120, 14, kFormLabel, 0},

    // "Options"
    ControlRow{OptionsPage, L"BUTTON", L"Transition Setting", control_id::kNone, 14, 15, 223, 102, kGroupBox, 0},
    ControlRow{OptionsPage, L"STATIC", L"Background Color: ", control_id::kNone, 24, 38, 100, 14, kPageLabel, 0},
    ControlRow{OptionsPage, WC_COMBOBOXW, L"", control_id::kColourBox, 124, 34, 104, 260,
               CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0},
    ControlRow{OptionsPage, L"STATIC", L"Redraw interval (sec):", control_id::kNone, 24, 66, 112, 14, kPageLabel, 0},
    ControlRow{OptionsPage, L"EDIT", L"3", EditOf(S::IntervalEdit), 148, 62, 80, 21, kSpinEdit, WS_EX_CLIENTEDGE},
    ControlRow{OptionsPage, UPDOWN_CLASSW, L"", ArrowsOf(S::IntervalEdit), 0, 0, 16, 21, kSpinArrows, 0},
    ControlRow{OptionsPage, L"STATIC", L"Transition Speed:", control_id::kNone, 24, 92, 112, 14, kPageLabel, 0},
    ControlRow{OptionsPage, L"EDIT", L"4", EditOf(S::SpeedEdit), 148, 88, 80, 21, kSpinEdit, WS_EX_CLIENTEDGE},
    ControlRow{OptionsPage, UPDOWN_CLASSW, L"", ArrowsOf(S::SpeedEdit), 0, 0, 16, 21, kSpinArrows, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Image Size", control_id::kNone, 252, 15, 121, 78, kGroupBox, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Optimization", Of(T::OptimizationRadio), 260, 32, 108, 17, kFirstRadio, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Original Size", Of(T::OriginalRadio), 260, 50, 108, 17, kRadio, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Stretch to Screen", Of(T::StretchRadio), 260, 68, 108, 17, kRadio, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Image Sequence", control_id::kNone, 252, 95, 121, 66, kGroupBox, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Normalize", Of(T::NormalizeRadio), 260, 112, 108, 17, kFirstRadio, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Shuffle", Of(T::RandomizeRadio), 260, 132, 108, 17, kRadio, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Play background music", Of(T::PlayMusicCheck), 14, 124, 223, 17, kCheckBox, 0},
    ControlRow{OptionsPage, L"BUTTON", L"Show Image Caption", Of(T::CaptionCheck), 14, 144, 223, 17, kCheckBox, 0},

    // "Exit Conditions"
    ControlRow{ExitConditionsPage, L"BUTTON", L"Saver Exit Conditions", control_id::kNone, 14, 15, 359, 84, kGroupBox,
               0},
    ControlRow{ExitConditionsPage, L"BUTTON", L"Mouse Move Event", Of(T::MouseMoveCheck), 24, 33, 330, 17, kCheckBox,
               0},
    ControlRow{ExitConditionsPage, L"BUTTON", L"Mouse Button Press", Of(T::MousePressCheck), 24, 53, 330, 17, kCheckBox,
               0},
    ControlRow{ExitConditionsPage, L"BUTTON", L"Keyboard Button Press", Of(T::KeyboardCheck), 24, 73, 330, 17,
               kCheckBox, 0},
    ControlRow{ExitConditionsPage, L"BUTTON", L"Show mouse cursor && Ignore mouse events", Of(T::ShowCursorCheck), 14,
               110, 359, 17, kCheckBox, 0},
    ControlRow{ExitConditionsPage, L"BUTTON", L"Exit only when press ESC key ", Of(T::EscKeyCheck), 14, 132, 359, 17,
               kCheckBox, 0},

    // "Readme": plain text the user may edit; nothing typed there is kept.
    ControlRow{ReadmePage, kRichEditClass, L"", control_id::kReadme, 0, 0, 0, 0,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_DISABLENOSCROLL | WS_VSCROLL |
                   WS_HSCROLL | WS_TABSTOP | WS_GROUP,
               WS_EX_CLIENTEDGE},
};

}  // namespace

// The span views a static table, so it stays valid for the life of the program; the rows come in
// table order, form first, then each page.
std::span<const ControlRow> ConfigFormControls() { return kRows; }

SIZE ConfigFormSizeAt(UINT dpi) {
  // For example, at 192 dpi the client area is 876 by 668 pixels.
  return SIZE{ScaledForDpi(kConfigFormWidth, dpi), ScaledForDpi(kConfigFormHeight, dpi)};
}

RECT PlaceAt(const ControlRow& row, UINT dpi, const RECT& parentClient) {
  // Only the read-me row has width 0; its parent's area is already in pixels, so it is returned
  // unscaled.
  if (row.Width == 0) return parentClient;
  // The right and bottom edges are scaled from Left+Width and Top+Height rather than from the
  // width and height alone, so two controls that share an edge at 96 dpi still share it after
  // rounding. For example, OK at 192 dpi becomes {514, 594, 660, 644}.
  return ScaledForDpi(RECT{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height}, dpi);
}

// For example, the 11-pixel form font at 192 dpi gives -22, and the 19-pixel title font gives -38.
LONG FontHeightAt(int pixels, UINT dpi) { return -ScaledForDpi(pixels, dpi); }

}  // namespace tavrel
