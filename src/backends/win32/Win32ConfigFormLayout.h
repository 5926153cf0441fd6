// The settings dialog's controls on Windows, one row each: where it sits, its window class, its
// text, its identifier, its place in pixels of its parent's client area, and its style. The form
// is not scaled with the screen's text size, so the pixels are used as they are.
//
// The rows of one parent are in tab order; the view stacks them in that order.
#pragma once

#include <windows.h>

#include <span>

#include "screens/ImageConfigFormView.h"

namespace tavrel {

// The client area of the form, in pixels.
inline constexpr int kConfigFormWidth = 438;
inline constexpr int kConfigFormHeight = 334;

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

}  // namespace tavrel
