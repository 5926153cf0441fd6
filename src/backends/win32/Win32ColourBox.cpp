#include "backends/win32/Win32ColourBox.h"

namespace tavrel {

namespace {

constexpr int kSwatchSize = 12;
constexpr int kSwatchLeft = 2;
constexpr int kNameGap = 4;
constexpr COLORREF kSwatchFrame = RGB(64, 64, 64);

void FillWith(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace

void DrawColourEntry(const DRAWITEMSTRUCT& item, Colour colour, std::wstring_view name) {
  HDC dc = item.hDC;
  const RECT& area = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  // Our colours are 0x00BBGGRR, the layout of a COLORREF.
  const int top = area.top + (area.bottom - area.top - kSwatchSize) / 2;
  const RECT swatch{area.left + kSwatchLeft, top, area.left + kSwatchLeft + kSwatchSize, top + kSwatchSize};
  FillWith(dc, swatch, kSwatchFrame);
  const RECT inner{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
  FillWith(dc, inner, static_cast<COLORREF>(colour & 0x00FFFFFFu));

  RECT text = area;
  text.left = swatch.right + kNameGap;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, name.data(), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) DrawFocusRect(dc, &area);
}

}  // namespace tavrel
