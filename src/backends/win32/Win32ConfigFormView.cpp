#include "backends/win32/Win32ConfigFormView.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string_view>
#include <vector>

#include "backends/win32/Win32ColourBox.h"
#include "backends/win32/Win32ConfigFormLayout.h"
#include "backends/win32/Win32DialogText.h"
#include "backends/win32/Win32Window.h"
#include "platform/os/win32/WideText.h"
#include "screens/ImageConfigForm.h"
#include "screens/ImageConfigFormColours.h"

namespace tavrel {

namespace {

// A choice in the colour box is handed to the presenter once the box has finished with the
// message that reported it: "Custom" opens the colour dialog, which must not run inside the
// box's own notification.
constexpr UINT kColourChosenMessage = WM_APP + 1;

constexpr COLORREF kLinkColour = RGB(55, 55, 255);  // 16725815
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kTitleBandColour = RGB(64, 128, 128);  // 8421440

int IndexOf(auto value) { return static_cast<int>(value); }

bool IsExitBox(ConfigToggle toggle) { return IndexOf(toggle) >= IndexOf(ConfigToggle::MouseMoveCheck); }

bool IsCreditLabel(int label) {
  return label == IndexOf(ConfigLabel::PoweredByLabel) || label == IndexOf(ConfigLabel::MakerWebsiteLabel);
}

// The dialog's template: no controls (they are made from the table), placed and sized in
// pixels at its monitor's scale once it exists. A dialog border with the window menu and close box only.
std::vector<WORD> DialogTemplate(std::wstring_view caption) {
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  std::vector<WORD> words{LOWORD(kStyle), HIWORD(kStyle), 0, 0};  // style, extended style
  words.insert(words.end(), {0, 0, 0, 0, 0, 0, 0});               // controls, x, y, cx, cy, menu, class
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
}

}  // namespace

Win32ConfigFormView::~Win32ConfigFormView() { DeleteFonts(); }

bool Win32ConfigFormView::Run() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const std::vector<WORD> form = DialogTemplate(AsciiWide(TDistributeConfigForm::kCaption));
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
      // The program's icon in the title bar and the task switcher.
      SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(false)));
      SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(true)));
      dpi_ = DpiOfWindow(dialog_);
      LayOutDialogOnDpiChangeOurselves(dialog_);
      BuildForm();
      if (presenter_) presenter_->FormShow();
      PlaceForm();
      SetFocus(pageControl_);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DPICHANGED:
      // The new scale is the same on both axes; the rectangle is where the system suggests the
      // dialog goes at it.
      LayOutAgain(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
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
      item->itemHeight = static_cast<UINT>(ScaledForDpi(static_cast<int>(kColourEntryHeight), dpi_));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != control_id::kColourBox) return FALSE;
      const int entry = static_cast<int>(item->itemID);
      if (entry < 0 || entry >= kColourEntryCount) return TRUE;
      const bool custom = entry == kCustomColourEntry;
      const std::wstring name = AsciiWide(custom ? kCustomColourName : kStandardColours[entry].Name);
      DrawColourEntry(*item, custom ? customColour_ : kStandardColours[entry].Value, name, dpi_);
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

// The top is the form's, at 96 dots per inch; it is kept for a later change of scale.
void Win32ConfigFormView::SetLabelTop(ConfigLabel label, int top) {
  labelTops_[IndexOf(label)] = top;
  HWND window = labels_[IndexOf(label)];
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(window, nullptr, place.left, ScaledForDpi(top, dpi_), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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

void Win32ConfigFormView::ReportSavedElsewhere(const std::string& where) {
  const std::wstring text = LabelWide(where);
  MessageBoxW(dialog_, text.c_str(), L"Settings saved elsewhere", MB_OK | MB_ICONINFORMATION);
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
  // An inside-frame pen keeps the outline within the band at every width.
  HPEN pen = CreatePen(PS_INSIDEFRAME, ScaledForDpi(kTitleBandPen, dpi_), kTitleBandColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const RECT band = ScaledForDpi(kTitleBand, dpi_);
  Rectangle(dc, band.left, band.top, band.right, band.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  EndPaint(dialog_, &paint);
}

}  // namespace tavrel
