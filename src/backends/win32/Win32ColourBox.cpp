/*
 * Paints one owner-drawn colour box entry: the row in the system's selection or window colour, a
 * dark-framed swatch centred vertically, then the name in the matching system text colour, with
 * offsets scaled from 96 dots per inch.
 */
#include "backends/win32/Win32ColourBox.h"

#include "backends/win32/Win32Dpi.h"

namespace tavrel {

namespace {

// In pixels at 96 dots per inch.
constexpr int kSwatchSize = 12;
constexpr int kSwatchLeft = 2;
constexpr int kNameGap = 4;
constexpr COLORREF kSwatchFrame = RGB(64, 64, 64);

// Each call makes its own brush and deletes it after filling.
void FillWith(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace

void DrawColourEntry(const DRAWITEMSTRUCT& item, Colour colour, std::wstring_view name, UINT dpi) {
  HDC dc = item.hDC;
  const RECT& area = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  // Our colours are 0x00BBGGRR, the layout of a COLORREF.
  const int size = ScaledForDpi(kSwatchSize, dpi);
  const int left = area.left + ScaledForDpi(kSwatchLeft, dpi);
  const int frame = ScaledForDpi(1, dpi);
  // For a 15-pixel row and 12-pixel swatch at 96 dpi, top = area.top + (15 - 12) / 2 = area.top +
  // 1.
  const int top = area.top + (area.bottom - area.top - size) / 2;
  const RECT swatch{left, top, left + size, top + size};
  FillWith(dc, swatch, kSwatchFrame);
  // Filling dark first, then the inset, leaves a one-scaled-pixel border as the frame.
  const RECT inner{swatch.left + frame, swatch.top + frame, swatch.right - frame, swatch.bottom - frame};
  FillWith(dc, inner, static_cast<COLORREF>(colour & 0x00FFFFFFu));

  RECT text = area;
  text.left = swatch.right + ScaledForDpi(kNameGap, dpi);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, name.data(), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // No focus rectangle when the system asks to hide it.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) DrawFocusRect(dc, &area);
}

}  // namespace tavrel
