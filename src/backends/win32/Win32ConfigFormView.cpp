#include "backends/win32/Win32ConfigFormView.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>
#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "backends/win32/Win32ColourBox.h"
#include "backends/win32/Win32ConfigFormLayout.h"
#include "backends/win32/Win32DialogText.h"
#include "platform/os/win32/WideText.h"
#include "screens/ImageConfigForm.h"
#include "screens/ImageConfigFormColours.h"

namespace tavrel {

namespace {

constexpr const wchar_t* kPageClass = L"TavrelConfigPage";
constexpr std::array<const wchar_t*, 3> kPageNames{L"Options", L"Exit Conditions", L"Readme"};

// A choice in the colour box is handed to the presenter once the box has finished with the
// message that reported it: "Custom" opens the colour dialog, which must not run inside the
// box's own notification.
constexpr UINT kColourChosenMessage = WM_APP + 1;

// The form's font, "MS Sans Serif" at 8 points, in pixels at the form's fixed 96 dots per inch.
constexpr const wchar_t* kFormFace = L"MS Sans Serif";
constexpr int kFormFontPixels = 11;
constexpr const wchar_t* kTitleFace = L"Comic Sans MS";
constexpr int kTitleFontPixels = 19;
constexpr int kLinkFontPixels = 12;

constexpr COLORREF kLinkColour = RGB(55, 55, 255);  // 16725815
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kTitleBandColour = RGB(64, 128, 128);  // 8421440
constexpr RECT kTitleBand{22, 21, 22 + 396, 21 + 51};
constexpr int kCreditGap = 3;  // between "- Powered by" and the maker's address
// Room beyond the measured text: a static control keeps a little of its width for itself.
constexpr int kCreditSlack = 8;

int IndexOf(auto value) { return static_cast<int>(value); }

bool IsExitBox(ConfigToggle toggle) { return IndexOf(toggle) >= IndexOf(ConfigToggle::MouseMoveCheck); }

bool IsCreditLabel(int label) {
  return label == IndexOf(ConfigLabel::PoweredByLabel) || label == IndexOf(ConfigLabel::MakerWebsiteLabel);
}

std::wstring Widened(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

HFONT MakeFont(const wchar_t* face, int pixels, bool underline, BYTE charset) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfCharSet = charset;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// The dialog's template: no controls (they are made from the table), placed and sized in
// pixels once it exists. A dialog border with the window menu and close box only.
std::vector<WORD> DialogTemplate(std::wstring_view caption) {
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  std::vector<WORD> words{LOWORD(kStyle), HIWORD(kStyle), 0, 0};  // style, extended style
  words.insert(words.end(), {0, 0, 0, 0, 0, 0, 0});               // controls, x, y, cx, cy, menu, class
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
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

Win32ConfigFormView::~Win32ConfigFormView() {
  for (HFONT font : {formFont_, titleFont_, linkFont_, creditLinkFont_, readmeFont_}) {
    if (font) DeleteObject(font);
  }
}

bool Win32ConfigFormView::Run() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const std::vector<WORD> form = DialogTemplate(Widened(TDistributeConfigForm::kCaption));
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(form.data()), nullptr,
                              DialogProcedure, reinterpret_cast<LPARAM>(this));
  dialog_ = nullptr;
  return result != -1;
}

INT_PTR CALLBACK Win32ConfigFormView::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<Win32ConfigFormView*>(lParam)->dialog_ = dialog;
  }
  auto* view = reinterpret_cast<Win32ConfigFormView*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return view ? view->Receive(message, wParam, lParam) : FALSE;
}

// Controls on a page report to the page; the dialog is where they are handled.
LRESULT CALLBACK Win32ConfigFormView::PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return SendMessageW(GetParent(page), message, wParam, lParam);
    default:
      return DefWindowProcW(page, message, wParam, lParam);
  }
}

INT_PTR Win32ConfigFormView::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      BuildForm();
      if (presenter_) presenter_->FormShow();
      PlaceForm();
      SetFocus(pageControl_);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case kColourChosenMessage:
      if (presenter_ && !closing_) presenter_->BackcolorCbChange(static_cast<int>(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == pageControl_ && header->code == TCN_SELCHANGE) {
        TCITEMW item{};
        item.mask = TCIF_PARAM;
        const int tab = TabCtrl_GetCurSel(pageControl_);
        if (tab >= 0 && TabCtrl_GetItem(pageControl_, tab, &item)) selectedPage_ = ConfigPage(item.lParam);
        ShowSelectedPage();
      } else if (header->hwndFrom == tooltip_ && header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        for (int i = 0; i < kLabelCount; ++i) {
          if (reinterpret_cast<HWND>(header->idFrom) == labels_[i]) info->lpszText = hints_[i].data();
        }
      }
      return FALSE;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlID != control_id::kColourBox) return FALSE;
      item->itemHeight = kColourEntryHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != control_id::kColourBox) return FALSE;
      const int entry = static_cast<int>(item->itemID);
      if (entry < 0 || entry >= kColourEntryCount) return TRUE;
      const bool custom = entry == kCustomColourEntry;
      const std::wstring name = Widened(custom ? kCustomColourName : kStandardColours[entry].Name);
      DrawColourEntry(*item, custom ? customColour_ : kStandardColours[entry].Value, name);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(LabelColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_SETCURSOR:
      if (!SetLinkCursor(reinterpret_cast<HWND>(wParam))) return FALSE;
      SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_PAINT:
      PaintTitleBand();
      return TRUE;
    case WM_CLOSE:
      // The close box closes without asking the presenter: nothing is stored.
      closing_ = true;
      EndDialog(dialog_, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Building the form ---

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
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widened(colour.Name).c_str()));
      }
      SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widened(kCustomColourName).c_str()));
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
  SetWindowTextW(labels_[IndexOf(ConfigLabel::MakerWebsiteLabel)], Widened(TDistributeConfigForm::kMakerText).c_str());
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

// --- What the presenter asks for ---

void Win32ConfigFormView::SelectPage(ConfigPage page) {
  selectedPage_ = page;
  RebuildTabs();
  ShowSelectedPage();
}

void Win32ConfigFormView::SetPageVisible(ConfigPage page, bool visible) {
  pageVisible_[IndexOf(page)] = visible;
  RebuildTabs();
  ShowSelectedPage();
}

void Win32ConfigFormView::SetLabelText(ConfigLabel label, const std::string& text) {
  SetWindowTextW(labels_[IndexOf(label)], LabelWide(text).c_str());
}

// Hints are kept here and handed to the tooltip when it shows; the presenter sets the maker's
// hint before the form exists.
void Win32ConfigFormView::SetLabelHint(ConfigLabel label, const std::string& hint) {
  hints_[IndexOf(label)] = LabelWide(hint);
}

void Win32ConfigFormView::SetLabelVisible(ConfigLabel label, bool visible) {
  ShowWindow(labels_[IndexOf(label)], visible ? SW_SHOW : SW_HIDE);
}

void Win32ConfigFormView::MakeLabelLink(ConfigLabel label) {
  linkLook_[IndexOf(label)] = true;
  SendMessageW(labels_[IndexOf(label)], WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), TRUE);
}

void Win32ConfigFormView::SetLabelTop(ConfigLabel label, int top) {
  HWND window = labels_[IndexOf(label)];
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(window, nullptr, place.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32ConfigFormView::SetHintPause(int milliseconds) {
  if (tooltip_) SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(milliseconds, 0));
}

void Win32ConfigFormView::SetReadmeText(const std::string& bytes) {
  SetWindowTextW(readme_, ReadmeWide(bytes).c_str());
}

bool Win32ConfigFormView::ReadmeEmpty() const { return GetWindowTextLengthW(readme_) == 0; }

void Win32ConfigFormView::SetChecked(ConfigToggle toggle, bool checked) {
  SendMessageW(toggles_[IndexOf(toggle)], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32ConfigFormView::Checked(ConfigToggle toggle) const {
  return SendMessageW(toggles_[IndexOf(toggle)], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32ConfigFormView::SetEnabled(ConfigToggle toggle, bool enabled) {
  EnableWindow(toggles_[IndexOf(toggle)], enabled ? TRUE : FALSE);
}

void Win32ConfigFormView::SetSpinValue(ConfigSpin spin, int value) {
  SetWindowTextW(spinEdits_[IndexOf(spin)], std::to_wstring(value).c_str());
  SendMessageW(spinArrows_[IndexOf(spin)], UDM_SETPOS32, 0, value);
}

std::string Win32ConfigFormView::SpinText(ConfigSpin spin) const {
  HWND edit = spinEdits_[IndexOf(spin)];
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return win32::Utf8(text);
}

void Win32ConfigFormView::SelectColourEntry(int entry) {
  SendMessageW(colourBox_, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
}

void Win32ConfigFormView::SetCustomColour(Colour colour) {
  customColour_ = colour;
  InvalidateRect(colourBox_, nullptr, TRUE);
}

std::optional<Colour> Win32ConfigFormView::AskForColour(Colour initial) {
  // The colour dialog's sixteen boxes of the user's own colours last as long as the process.
  static std::array<COLORREF, 16> ownColours = [] {
    std::array<COLORREF, 16> white{};
    white.fill(RGB(255, 255, 255));
    return white;
  }();
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog_;
  choose.rgbResult = static_cast<COLORREF>(initial & 0x00FFFFFFu);
  choose.lpCustColors = ownColours.data();
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (!ChooseColorW(&choose) || closing_) return std::nullopt;
  return static_cast<Colour>(choose.rgbResult);
}

void Win32ConfigFormView::OpenAddress(const std::string& address) {
  // Nothing happens in the dialog when the shell cannot open it.
  ShellExecuteW(dialog_, nullptr, LabelWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32ConfigFormView::CloseForm() {
  if (closing_ || !dialog_) return;
  closing_ = true;
  EndDialog(dialog_, 0);
}

void Win32ConfigFormView::ReportSaveFailure(const std::string& why) {
  const std::wstring text = L"The settings were not saved:\n\n" + LabelWide(why);
  MessageBoxW(dialog_, text.c_str(), L"Settings not saved", MB_OK | MB_ICONERROR);
}

// --- What the user does ---

void Win32ConfigFormView::OnCommand(int id, int code) {
  if (closing_) return;
  if (!presenter_) {
    if (id == control_id::kOk || id == control_id::kCancel) CloseForm();
    return;
  }
  if (id == control_id::kOk && code == BN_CLICKED) {
    presenter_->OkClick();
  } else if (id == control_id::kCancel && code == BN_CLICKED) {
    presenter_->CancelClick();
  } else if (id >= control_id::kFirstToggle && id < control_id::kFirstToggle + IndexOf(toggles_.size())) {
    if (code == BN_CLICKED && IsExitBox(ConfigToggle(id - control_id::kFirstToggle))) {
      presenter_->ShowCursorCheckClick();
    }
  } else if (id >= control_id::kFirstSpinEdit && id < control_id::kFirstSpinEdit + 2) {
    if (code == EN_KILLFOCUS) presenter_->SpinEditExit(ConfigSpin(id - control_id::kFirstSpinEdit));
  } else if (id == control_id::kColourBox) {
    // While the list is open, moving through it is not yet a choice: the choice is the entry
    // taken when it closes (CBN_SELENDOK). With the list closed, each arrow key chooses.
    const bool dropped = SendMessageW(colourBox_, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if ((code == CBN_SELCHANGE && !dropped) || code == CBN_SELENDOK) {
      const int entry = static_cast<int>(SendMessageW(colourBox_, CB_GETCURSEL, 0, 0));
      if (entry >= 0) PostMessageW(dialog_, kColourChosenMessage, static_cast<WPARAM>(entry), 0);
    }
  } else if (id >= control_id::kFirstLabel && id < control_id::kFirstLabel + kLabelCount) {
    if (code == STN_CLICKED) presenter_->LinkLabelClick(ConfigLabel(id - control_id::kFirstLabel));
  }
}

HBRUSH Win32ConfigFormView::LabelColours(HWND label, HDC dc) {
  for (int i = 0; i < kLabelCount; ++i) {
    if (labels_[i] != label) continue;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsCreditLabel(i) ? kGrey : linkLook_[i] ? kLinkColour : GetSysColor(COLOR_BTNTEXT));
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  return nullptr;
}

bool Win32ConfigFormView::SetLinkCursor(HWND window) {
  for (int i = 0; i < kLabelCount; ++i) {
    if (labels_[i] == window && linkLook_[i]) {
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return true;
    }
  }
  return false;
}

void Win32ConfigFormView::PaintTitleBand() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog_, &paint);
  HPEN pen = CreatePen(PS_SOLID, 1, kTitleBandColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, kTitleBand.left, kTitleBand.top, kTitleBand.right, kTitleBand.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  EndPaint(dialog_, &paint);
}

}  // namespace tavrel
