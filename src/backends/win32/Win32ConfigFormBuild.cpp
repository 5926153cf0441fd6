// Building the settings dialog's form on Windows: fonts, the controls of the table, the pages
// above the page control, the tooltips, the stacking that makes the tab order, and the form's
// place. Part of Win32ConfigFormView.
#include <windows.h>
// The common controls' headers need the system's types first.
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <array>
#include <vector>

#include "backends/win32/Win32ColourBox.h"
#include "backends/win32/Win32ConfigFormLayout.h"
#include "backends/win32/Win32ConfigFormView.h"
#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32DialogText.h"
#include "platform/system/Library.h"
#include "screens/ImageConfigForm.h"
#include "screens/ImageConfigFormColours.h"

namespace tavrel {

namespace {

constexpr const wchar_t* kPageClass = L"TavrelConfigPage";
constexpr std::array<const wchar_t*, 3> kPageNames{L"Options", L"Exit Conditions", L"Readme"};

// In pixels at 96 dots per inch, scaled as the form is.
constexpr int kCreditGap = 3;  // between "- Powered by" and the maker's address
// Room beyond the measured text: a static control keeps a little of its width for itself.
constexpr int kCreditSlack = 8;

int IndexOf(auto value) { return static_cast<int>(value); }

HFONT MakeFont(const wchar_t* face, int pixels, UINT dpi, bool underline, BYTE charset) {
  LOGFONTW font{};
  font.lfHeight = FontHeightAt(pixels, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfCharSet = charset;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// Puts the windows of one parent in this order, top first: the dialog manager's tab order.
void StackInOrder(const std::vector<HWND>& windows) {
  HWND after = HWND_TOP;
  for (HWND window : windows) {
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = window;
  }
}

// The read-me box's class: the rich-edit control when the system folder's library loads (never
// a copy beside the saver).
const wchar_t* ReadmeClass() {
  static const bool richEdit = OpenSystemLibrary("Msftedit.dll") != nullptr;
  return richEdit ? kRichEditClass : L"EDIT";
}

}  // namespace

void Win32ConfigFormView::BuildForm() {
  MakeFonts();
  MakeControls();
  MakeHints();
}

void Win32ConfigFormView::MakeFonts() {
  formFont_ = MakeFont(kFormFace, kFormFontPixels, dpi_, false, DEFAULT_CHARSET);
  titleFont_ = MakeFont(kTitleFace, kTitleFontPixels, dpi_, false, DEFAULT_CHARSET);
  linkFont_ = MakeFont(kFormFace, kLinkFontPixels, dpi_, true, DEFAULT_CHARSET);
  creditLinkFont_ = MakeFont(kFormFace, kFormFontPixels, dpi_, true, DEFAULT_CHARSET);
  // The read-me box's font has the GB2312 character set: the system picks a face that has it.
  readmeFont_ = MakeFont(kFormFace, kFormFontPixels, dpi_, false, GB2312_CHARSET);
}

void Win32ConfigFormView::DeleteFonts() {
  for (HFONT* font : {&formFont_, &titleFont_, &linkFont_, &creditLinkFont_, &readmeFont_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void Win32ConfigFormView::MakePages() {
  static const bool registered = [] {
    WNDCLASSEXW page{};
    page.cbSize = sizeof page;
    page.lpfnWndProc = PageProcedure;
    page.hInstance = GetModuleHandleW(nullptr);
    page.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    page.lpszClassName = kPageClass;
    return RegisterClassExW(&page) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  (void)registered;  // without the class no page shows; the form still opens, OK and Cancel work

  for (HWND& page : pages_) {
    page = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD, 0, 0, 0, 0, dialog_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }
  PlacePages();
}

// Each page covers the page control's display area, which follows the page control's font.
void Win32ConfigFormView::PlacePages() {
  RECT area{};
  GetClientRect(pageControl_, &area);
  TabCtrl_AdjustRect(pageControl_, FALSE, &area);
  MapWindowPoints(pageControl_, dialog_, reinterpret_cast<POINT*>(&area), 2);
  for (HWND page : pages_) {
    if (page)
      SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

RECT Win32ConfigFormView::PlaceOfRow(HWND control, const ControlRow& row) const {
  RECT parentClient{};
  GetClientRect(GetParent(control), &parentClient);
  RECT place = PlaceAt(row, dpi_, parentClient);
  for (int label = 0; label < kLabelCount; ++label) {
    if (labels_[label] != control || !labelTops_[label]) continue;
    const LONG height = place.bottom - place.top;
    place.top = ScaledForDpi(*labelTops_[label], dpi_);
    place.bottom = place.top + height;
  }
  return place;
}

void Win32ConfigFormView::MakeControls() {
  std::array<std::vector<HWND>, 4> stacks;  // per parent, in tab order
  const auto make = [&](const ControlRow& row) {
    HWND parent = row.Parent == ControlParent::Form ? dialog_ : pages_[IndexOf(row.Parent) - 1];
    RECT parentClient{};
    GetClientRect(parent, &parentClient);
    const RECT place = PlaceAt(row, dpi_, parentClient);
    const wchar_t* className = row.Id == control_id::kReadme ? ReadmeClass() : row.ClassName;
    HWND control =
        CreateWindowExW(row.ExStyle, className, row.Text, WS_CHILD | WS_VISIBLE | row.Style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.Id)), GetModuleHandleW(nullptr), nullptr);
    if (!control) return;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
    stacks[IndexOf(row.Parent)].push_back(control);
    placed_.emplace_back(control, &row);

    const int id = row.Id;
    if (id == control_id::kPageControl) {
      pageControl_ = control;
    } else if (id >= control_id::kFirstLabel && id < control_id::kFirstLabel + kLabelCount) {
      labels_[id - control_id::kFirstLabel] = control;
    } else if (id >= control_id::kFirstToggle && id < control_id::kFirstToggle + IndexOf(toggles_.size())) {
      toggles_[id - control_id::kFirstToggle] = control;
    } else if (id >= control_id::kFirstSpinEdit && id < control_id::kFirstSpinEdit + 2) {
      spinEdits_[id - control_id::kFirstSpinEdit] = control;
    } else if (id >= control_id::kFirstSpinArrows && id < control_id::kFirstSpinArrows + 2) {
      const int spin = id - control_id::kFirstSpinArrows;
      const SpinRange& range = TDistributeConfigForm::RangeOf(ConfigSpin(spin));
      spinArrows_[spin] = control;
      SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(spinEdits_[spin]), 0);
      AlignSpinArrows(spin);
      SendMessageW(control, UDM_SETRANGE32, range.MinValue, range.MaxValue);
      SendMessageW(control, UDM_SETPOS32, 0, spin == IndexOf(ConfigSpin::IntervalEdit) ? 3 : 4);
    } else if (id == control_id::kColourBox) {
      colourBox_ = control;
      for (const NamedColour& colour : kStandardColours) {
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsciiWide(colour.Name).c_str()));
      }
      SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsciiWide(kCustomColourName).c_str()));
      SendMessageW(control, CB_SETCURSEL, 0, 0);  // black at design
    } else if (id == control_id::kReadme) {
      readme_ = control;
      SendMessageW(control, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTICODEPAGE, 0);
      SendMessageW(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
      SendMessageW(control, EM_SETTARGETDEVICE, 0, 1);  // no wrapping: the scroll bars move
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(readmeFont_), FALSE);
    }
  };

  const std::span<const ControlRow> rows = ConfigFormControls();
  for (const ControlRow& row : rows) {
    if (row.Parent == ControlParent::Form) make(row);
  }
  RebuildTabs();
  MakePages();
  for (const ControlRow& row : rows) {
    if (row.Parent != ControlParent::Form) make(row);
  }

  // The form as designed, before FormShow fills it.
  SetChecked(ConfigToggle::OptimizationRadio, true);
  SetChecked(ConfigToggle::NormalizeRadio, true);
  SendMessageW(labels_[IndexOf(ConfigLabel::title_label)], WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
  SetWindowTextW(labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)],
                 AsciiWide(TDistributeConfigForm::kMakerText).c_str());
  SendMessageW(labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)], WM_SETFONT, reinterpret_cast<WPARAM>(creditLinkFont_),
               FALSE);
  linkLook_[IndexOf(ConfigLabel::MakerWebsiteLabel)] = true;
  MakeLabelLink(ConfigLabel::WebsiteLabel);
  FitCreditLine();

  // Tab order: the page control, the selected page's controls, OK, Cancel; and round again. The
  // pages lie above the page control, which leaves them out of its painting.
  std::vector<HWND> form(pages_.begin(), pages_.end());
  for (HWND control : stacks[IndexOf(ControlParent::Form)]) {
    if (control != pageControl_) form.push_back(control);
  }
  form.push_back(pageControl_);
  StackInOrder(form);
  for (int page = 1; page < IndexOf(stacks.size()); ++page) StackInOrder(stacks[page]);
  ShowSelectedPage();
}

// The maker's address follows "- Powered by" whatever width the font gives that text, and each
// label of the line is as wide as its text.
void Win32ConfigFormView::FitCreditLine() {
  HWND powered = labels_[IndexOf(ConfigLabel::PoweredByLabel)];
  HWND maker = labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)];
  const auto placeOf = [this](HWND label) {
    RECT place{};
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
    return place;
  };
  const auto textWidth = [](HWND label, HFONT font) {
    wchar_t text[64]{};
    const int length = GetWindowTextW(label, text, 64);
    HDC dc = GetDC(label);
    HGDIOBJ was = SelectObject(dc, font);
    RECT size{};
    DrawTextW(dc, text, length, &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, was);
    ReleaseDC(label, dc);
    return static_cast<int>(size.right - size.left);
  };
  const RECT poweredPlace = placeOf(powered);
  const RECT makerPlace = placeOf(maker);
  const int slack = ScaledForDpi(kCreditSlack, dpi_);
  const int poweredWidth = textWidth(powered, formFont_) + slack;
  const int makerLeft =
      std::max<int>(makerPlace.left, poweredPlace.left + poweredWidth + ScaledForDpi(kCreditGap, dpi_));
  SetWindowPos(powered, nullptr, 0, 0, poweredWidth, poweredPlace.bottom - poweredPlace.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(maker, nullptr, makerLeft, makerPlace.top, textWidth(maker, creditLinkFont_) + slack,
               makerPlace.bottom - makerPlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The arrows take the right end of their spin box's row, as wide as the form's scale makes them:
// aligning itself with its box, the up-down control would take a width of its own (16 pixels
// under Wine whatever the scale) and leave the box the rest.
void Win32ConfigFormView::AlignSpinArrows(int spin) {
  HWND edit = spinEdits_[spin];
  HWND arrows = spinArrows_[spin];
  const ControlRow* editRow = nullptr;
  const ControlRow* arrowsRow = nullptr;
  for (const auto& [control, row] : placed_) {
    if (control == edit) editRow = row;
    if (control == arrows) arrowsRow = row;
  }
  if (!editRow || !arrowsRow) return;
  const RECT box = PlaceOfRow(edit, *editRow);
  const int width = ScaledForDpi(arrowsRow->Width, dpi_);
  const int height = box.bottom - box.top;
  SetWindowPos(edit, nullptr, box.left, box.top, box.right - box.left - width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(arrows, nullptr, box.right - width, box.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ConfigFormView::MakeHints() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  for (HWND label : labels_) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = LPSTR_TEXTCALLBACKW;  // the hint of the moment, asked for when it shows
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The form in the middle of the main screen, its client area the form's size at its scale.
void Win32ConfigFormView::PlaceForm() {
  SizeClientArea();
  RECT frame{};
  GetWindowRect(dialog_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(dialog_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame is measured as it is, at the window's own scale, rather than computed from the
// system's metrics, which are the main monitor's on systems before per-monitor metrics.
void Win32ConfigFormView::SizeClientArea() {
  const SIZE client = ConfigFormSizeAt(dpi_);
  RECT window{}, now{};
  GetWindowRect(dialog_, &window);
  GetClientRect(dialog_, &now);
  const int width = client.cx + (window.right - window.left) - (now.right - now.left);
  const int height = client.cy + (window.bottom - window.top) - (now.bottom - now.top);
  SetWindowPos(dialog_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The monitor's scale changed, or the dialog moved to a monitor of another scale: the form takes
// the place the system suggests, then every control, gap and font is laid out at the new scale.
void Win32ConfigFormView::LayOutAgain(UINT dpi, const RECT& suggested) {
  if (dpi == 0) return;
  dpi_ = dpi;
  SetWindowPos(dialog_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SizeClientArea();

  const std::array<HFONT, 5> was{formFont_, titleFont_, linkFont_, creditLinkFont_, readmeFont_};
  MakeFonts();
  const std::array<HFONT, 5> now{formFont_, titleFont_, linkFont_, creditLinkFont_, readmeFont_};
  const auto place = [this, &was, &now](HWND control, const ControlRow& row) {
    const RECT at = PlaceOfRow(control, row);
    SetWindowPos(control, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    for (std::size_t i = 0; i < was.size(); ++i) {
      if (font == was[i]) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(now[i]), FALSE);
    }
    if (row.Id >= control_id::kFirstSpinArrows && row.Id < control_id::kFirstSpinArrows + 2) {
      AlignSpinArrows(row.Id - control_id::kFirstSpinArrows);
    } else if (row.Id == control_id::kColourBox) {
      const int entryHeight = ScaledForDpi(static_cast<int>(kColourEntryHeight), dpi_);
      SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), entryHeight);
      SendMessageW(control, CB_SETITEMHEIGHT, 0, entryHeight);
    }
  };
  // The form's own controls first: the pages follow the page control, and their controls the pages.
  for (const auto& [control, row] : placed_) {
    if (row->Parent == ControlParent::Form) place(control, *row);
  }
  PlacePages();
  for (const auto& [control, row] : placed_) {
    if (row->Parent != ControlParent::Form) place(control, *row);
  }
  // The rich-edit box keeps its own character format and does not answer WM_GETFONT with it.
  if (readme_) SendMessageW(readme_, WM_SETFONT, reinterpret_cast<WPARAM>(readmeFont_), FALSE);
  FitCreditLine();
  for (HFONT font : was) {
    if (font) DeleteObject(font);
  }
  RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32ConfigFormView::RebuildTabs() {
  TabCtrl_DeleteAllItems(pageControl_);
  for (int page = 0; page < kPageCount; ++page) {
    if (!pageVisible_[page]) continue;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<wchar_t*>(kPageNames[page]);
    item.lParam = page;
    const int tab = TabCtrl_GetItemCount(pageControl_);
    TabCtrl_InsertItem(pageControl_, tab, &item);
    if (page == IndexOf(selectedPage_)) TabCtrl_SetCurSel(pageControl_, tab);
  }
}

void Win32ConfigFormView::ShowSelectedPage() {
  for (int page = 0; page < kPageCount; ++page) {
    if (!pages_[page]) continue;
    const bool shown = page == IndexOf(selectedPage_) && pageVisible_[page];
    ShowWindow(pages_[page], shown ? SW_SHOW : SW_HIDE);
  }
}

}  // namespace tavrel
