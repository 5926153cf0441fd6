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

#include "backends/win32/Win32ConfigFormLayout.h"
#include "backends/win32/Win32ConfigFormView.h"
#include "backends/win32/Win32DialogText.h"
#include "screens/ImageConfigForm.h"
#include "screens/ImageConfigFormColours.h"

namespace tavrel {

namespace {

constexpr const wchar_t* kPageClass = L"TavrelConfigPage";
constexpr std::array<const wchar_t*, 3> kPageNames{L"Options", L"Exit Conditions", L"Readme"};

// The form's font, "MS Sans Serif" at 8 points, in pixels at the form's fixed 96 dots per inch.
constexpr const wchar_t* kFormFace = L"MS Sans Serif";
constexpr int kFormFontPixels = 11;
constexpr const wchar_t* kTitleFace = L"Comic Sans MS";
constexpr int kTitleFontPixels = 19;
constexpr int kLinkFontPixels = 12;

constexpr int kCreditGap = 3;  // between "- Powered by" and the maker's address
// Room beyond the measured text: a static control keeps a little of its width for itself.
constexpr int kCreditSlack = 8;

int IndexOf(auto value) { return static_cast<int>(value); }

HFONT MakeFont(const wchar_t* face, int pixels, bool underline, BYTE charset) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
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

// The read-me box's class: the rich-edit control when the system's library loads.
const wchar_t* ReadmeClass() {
  static const bool richEdit = LoadLibraryW(L"Msftedit.dll") != nullptr;
  return richEdit ? kRichEditClass : L"EDIT";
}

}  // namespace

void Win32ConfigFormView::BuildForm() {
  MakeFonts();
  MakeControls();
  MakeHints();
}

void Win32ConfigFormView::MakeFonts() {
  formFont_ = MakeFont(kFormFace, kFormFontPixels, false, DEFAULT_CHARSET);
  titleFont_ = MakeFont(kTitleFace, kTitleFontPixels, false, DEFAULT_CHARSET);
  linkFont_ = MakeFont(kFormFace, kLinkFontPixels, true, DEFAULT_CHARSET);
  creditLinkFont_ = MakeFont(kFormFace, kFormFontPixels, true, DEFAULT_CHARSET);
  // The read-me box's font has the GB2312 character set: the system picks a face that has it.
  readmeFont_ = MakeFont(kFormFace, kFormFontPixels, false, GB2312_CHARSET);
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

  // Each page covers the page control's display area.
  RECT area{};
  GetClientRect(pageControl_, &area);
  TabCtrl_AdjustRect(pageControl_, FALSE, &area);
  MapWindowPoints(pageControl_, dialog_, reinterpret_cast<POINT*>(&area), 2);
  for (HWND& page : pages_) {
    page = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD, area.left, area.top, area.right - area.left,
                           area.bottom - area.top, dialog_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
}

void Win32ConfigFormView::MakeControls() {
  std::array<std::vector<HWND>, 4> stacks;  // per parent, in tab order
  const auto make = [&](const ControlRow& row) {
    HWND parent = row.Parent == ControlParent::Form ? dialog_ : pages_[IndexOf(row.Parent) - 1];
    RECT place{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height};
    if (row.Width == 0) GetClientRect(parent, &place);
    const wchar_t* className = row.Id == control_id::kReadme ? ReadmeClass() : row.ClassName;
    HWND control =
        CreateWindowExW(row.ExStyle, className, row.Text, WS_CHILD | WS_VISIBLE | row.Style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.Id)), GetModuleHandleW(nullptr), nullptr);
    if (!control) return;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
    stacks[IndexOf(row.Parent)].push_back(control);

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
    return static_cast<int>(size.right - size.left) + kCreditSlack;
  };
  const RECT poweredPlace = placeOf(powered);
  const RECT makerPlace = placeOf(maker);
  const int poweredWidth = textWidth(powered, formFont_);
  const int makerLeft = std::max<int>(makerPlace.left, poweredPlace.left + poweredWidth + kCreditGap);
  SetWindowPos(powered, nullptr, 0, 0, poweredWidth, poweredPlace.bottom - poweredPlace.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(maker, nullptr, makerLeft, makerPlace.top, textWidth(maker, creditLinkFont_),
               makerPlace.bottom - makerPlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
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

void Win32ConfigFormView::PlaceForm() {
  RECT frame{0, 0, kConfigFormWidth, kConfigFormHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(dialog_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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
