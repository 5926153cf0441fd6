// The settings dialog's controls on Windows, one row each: where it sits, its window class, its
// text, its identifier, its place in pixels of its parent's client area at 96 dots per inch, and
// its style. On a monitor of another scale every place, gap and font of the form is that many
// pixels times the scale (PlaceAt, FontHeightAt), so the form looks the same at every scale and
// the system never has to stretch it.
//
// The rows of one parent are in tab order; the view stacks them in that order.
#pragma once

#include <windows.h>

#include <span>

#include "screens/ImageConfigFormView.h"

namespace tavrel {

// The client area of the form, in pixels at 96 dots per inch.
inline constexpr int kConfigFormWidth = 438;
inline constexpr int kConfigFormHeight = 334;

// The outline of the title band, painted by the form, and its pen.
inline constexpr RECT kTitleBand{22, 21, 22 + 396, 21 + 51};
inline constexpr int kTitleBandPen = 1;

// The form's fonts, in pixels at 96 dots per inch: "MS Sans Serif" at 8 points for the form and
// its links (the links of the title band a pixel larger), "Comic Sans MS" for the title.
inline constexpr const wchar_t* kFormFace = L"MS Sans Serif";
inline constexpr int kFormFontPixels = 11;
inline constexpr const wchar_t* kTitleFace = L"Comic Sans MS";
inline constexpr int kTitleFontPixels = 19;
inline constexpr int kLinkFontPixels = 12;

// Where a control lives: on the form itself or on one of the pages of the page control.
enum class ControlParent { Form, OptionsPage, ExitConditionsPage, ReadmePage };

// Control identifiers. OK and Cancel carry the system's own, so that Enter and Esc reach them.
namespace control_id {
inline constexpr int kOk = IDOK;
inline constexpr int kCancel = IDCANCEL;
inline constexpr int kNone = -1;  // labels and group boxes that nobody asks about
inline constexpr int kPageControl = 100;
inline constexpr int kFirstLabel = 200;       // + ConfigLabel
inline constexpr int kFirstToggle = 300;      // + ConfigToggle
inline constexpr int kFirstSpinEdit = 400;    // + ConfigSpin
inline constexpr int kFirstSpinArrows = 410;  // + ConfigSpin
inline constexpr int kColourBox = 500;
inline constexpr int kReadme = 600;

constexpr int Of(ConfigLabel label) { return kFirstLabel + static_cast<int>(label); }
constexpr int Of(ConfigToggle toggle) { return kFirstToggle + static_cast<int>(toggle); }
constexpr int EditOf(ConfigSpin spin) { return kFirstSpinEdit + static_cast<int>(spin); }
constexpr int ArrowsOf(ConfigSpin spin) { return kFirstSpinArrows + static_cast<int>(spin); }
}  // namespace control_id

// The read-me box's class, from the system's rich-edit library (Msftedit.dll); the plain edit
// class stands in when that library cannot be loaded.
inline constexpr const wchar_t* kRichEditClass = L"RICHEDIT50W";

struct ControlRow {
  ControlParent Parent;
  const wchar_t* ClassName;
  const wchar_t* Text;
  int Id;
  int Left, Top, Width, Height;  // Width 0: the control fills its parent
  DWORD Style;                   // besides WS_CHILD | WS_VISIBLE
  DWORD ExStyle;
};

std::span<const ControlRow> ConfigFormControls();

// The form's client size at `dpi`.
SIZE ConfigFormSizeAt(UINT dpi);
// Where a row's control goes at `dpi`, in its parent's client area; `parentClient` is that area,
// which a control of width 0 fills.
RECT PlaceAt(const ControlRow& row, UINT dpi, const RECT& parentClient);
// The LOGFONT height of a font of `pixels` at 96 dots per inch, at `dpi` (negative: the height of
// the characters, not of the cell).
LONG FontHeightAt(int pixels, UINT dpi);

}  // namespace tavrel
