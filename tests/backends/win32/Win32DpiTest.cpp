// Display scaling on Windows: the settings dialog designed at 96 dots per inch, laid out at 144
// (150 %) and 192 (200 %); the dialog and the show window following a change of their monitor's
// scale (WM_DPICHANGED, sent here as the system sends it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "backends/win32/Win32ConfigFormLayout.h"
#include "backends/win32/Win32ConfigFormView.h"
#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32Window.h"

namespace tavrel {
namespace {

struct Scale {
  UINT Dpi;
  double Factor;
};
constexpr Scale kScales[] = {{96, 1.0}, {144, 1.5}, {192, 2.0}};

RECT DesignedPlace(const ControlRow& row) {
  return RECT{row.Left, row.Top, row.Left + row.Width, row.Top + row.Height};
}

// Every edge within half a pixel of the designed edge times the scale: rounded, never cut off.
void ExpectScaled(const RECT& got, const RECT& designed, double factor, const char* what) {
  const auto within = [&](LONG at, LONG was) { EXPECT_LE(std::abs(at - was * factor), 0.5) << what << " x" << factor; };
  within(got.left, designed.left);
  within(got.top, designed.top);
  within(got.right, designed.right);
  within(got.bottom, designed.bottom);
}

TEST(Win32Dpi, TheFormIsItsDesignedSizeTimesTheScale) {
  struct Case {
    UINT dpi;
    SIZE client;
  };
  const Case cases[] = {{96, {438, 334}}, {120, {548, 418}}, {144, {657, 501}}, {192, {876, 668}}};
  for (const Case& c : cases) {
    const SIZE got = ConfigFormSizeAt(c.dpi);
    EXPECT_EQ(got.cx, c.client.cx) << c.dpi;
    EXPECT_EQ(got.cy, c.client.cy) << c.dpi;
  }
}

TEST(Win32Dpi, EveryControlIsItsDesignedPlaceTimesTheScale) {
  const RECT page{0, 0, 389, 172};
  for (const Scale& scale : kScales) {
    for (const ControlRow& row : ConfigFormControls()) {
      const RECT got = PlaceAt(row, scale.Dpi, page);
      if (row.Width == 0) {
        EXPECT_TRUE(EqualRect(&got, &page)) << "a control of width 0 fills its parent";
        continue;
      }
      ExpectScaled(got, DesignedPlace(row), scale.Factor, "control");
    }
  }
}

// Scaling each control's width on its own would round neighbours into each other; the edges are
// scaled, so controls that do not overlap as designed do not overlap at any scale, and controls
// whose edges meet as designed still meet.
TEST(Win32Dpi, NeighboursKeepTheirGapsAtEveryScale) {
  const auto rows = ConfigFormControls();
  for (const Scale& scale : {Scale{120, 1.25}, Scale{144, 1.5}, Scale{168, 1.75}, Scale{192, 2.0}}) {
    for (const ControlRow& a : rows) {
      for (const ControlRow& b : rows) {
        if (&a == &b || a.Parent != b.Parent || a.Width == 0 || b.Width == 0) continue;
        const RECT designedA = DesignedPlace(a), designedB = DesignedPlace(b);
        const RECT atA = PlaceAt(a, scale.Dpi, {}), atB = PlaceAt(b, scale.Dpi, {});
        if (designedA.right <= designedB.left) {
          EXPECT_LE(atA.right, atB.left) << scale.Dpi;
        }
        if (designedA.bottom <= designedB.top) {
          EXPECT_LE(atA.bottom, atB.top) << scale.Dpi;
        }
        if (designedA.right == designedB.left) {
          EXPECT_EQ(atA.right, atB.left) << scale.Dpi;
        }
      }
    }
    // The form's own controls stay inside the form.
    const SIZE form = ConfigFormSizeAt(scale.Dpi);
    for (const ControlRow& row : rows) {
      if (row.Parent != ControlParent::Form) continue;
      const RECT at = PlaceAt(row, scale.Dpi, {});
      EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= form.cx && at.bottom <= form.cy) << scale.Dpi;
    }
  }
}

TEST(Win32Dpi, FontsAreTheirDesignedPixelsTimesTheScale) {
  struct Case {
    int pixels;
    UINT dpi;
    LONG height;  // the character height a LOGFONT asks for: negative
  };
  const Case cases[] = {
      {kFormFontPixels, 96, -11},  {kFormFontPixels, 144, -17},  {kFormFontPixels, 192, -22},
      {kTitleFontPixels, 96, -19}, {kTitleFontPixels, 144, -29}, {kTitleFontPixels, 192, -38},
      {kLinkFontPixels, 96, -12},  {kLinkFontPixels, 144, -18},  {kLinkFontPixels, 192, -24},
  };
  for (const Case& c : cases) EXPECT_EQ(FontHeightAt(c.pixels, c.dpi), c.height) << c.pixels << " at " << c.dpi;
}

TEST(Win32Dpi, AProgramWithoutAnAnswerFromTheSystemStillHasAScale) {
  // No window: the screen's, which is never 0.
  EXPECT_GT(DpiOfWindow(nullptr), 0u);
}

// --- A change of scale while the window is up ---

RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

TEST(Win32Dpi, AWindowTakesThePlaceTheSystemSuggestsAtItsNewScale) {
  auto window = Win32Window::Create(0, WS_POPUP, L"", RECT{0, 0, 200, 100}, nullptr);
  ASSERT_NE(window, nullptr);
  int resizes = 0;
  window->OnResize = [&] { ++resizes; };
  RECT suggested{10, 20, 310, 170};
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  const RECT now = WindowRectOf(window->Handle());
  EXPECT_TRUE(EqualRect(&now, &suggested));
  EXPECT_EQ(window->ClientRect().width(), 300);
  EXPECT_EQ(window->ClientRect().height(), 150);
  EXPECT_GE(resizes, 1) << "what the window shows follows its size";
}

TEST(Win32Dpi, AWindowThatCoversItsMonitorCoversItAgainInItsPixels) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT screen = monitor.rcMonitor;
  auto window = Win32Window::Create(0, WS_POPUP, L"", screen, nullptr);
  ASSERT_NE(window, nullptr);
  window->CoversMonitor = true;
  int resizes = 0;
  window->OnResize = [&] { ++resizes; };
  // The system's suggestion keeps the window's size to the eye: 1.5 times larger in pixels.
  RECT suggested{screen.left, screen.top, screen.left + (screen.right - screen.left) * 3 / 2,
                 screen.top + (screen.bottom - screen.top) * 3 / 2};
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  const RECT now = WindowRectOf(window->Handle());
  EXPECT_TRUE(EqualRect(&now, &screen));
  EXPECT_EQ(window->ClientRect().width(), screen.right - screen.left);

  // A change that left the window elsewhere brings it back over its monitor.
  SetWindowPos(window->Handle(), nullptr, screen.left, screen.top, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  resizes = 0;
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  const RECT back = WindowRectOf(window->Handle());
  EXPECT_TRUE(EqualRect(&back, &screen));
  EXPECT_GE(resizes, 1);
}

// The settings dialog, up, told that its monitor's scale became 150 % and then 200 %: the client
// area, the controls and their fonts are laid out again at the new scale. Checked from a timer of
// the dialog's own message loop, then the dialog is closed.
struct DialogCheck {
  HWND dialog = nullptr;
  bool checked = false;
  std::optional<SIZE> client[3];
  std::optional<RECT> ok[3], interval[3], arrows[3];
  LONG okFont[3]{};
  UINT firstDpi = 0;
};
DialogCheck* check = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM) {
  wchar_t caption[64]{};
  GetWindowTextW(window, caption, 64);
  if (std::wstring_view(caption) == L"Lumavue Setting") check->dialog = window;
  return TRUE;
}

RECT PlaceInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Measure(int at) {
  RECT client{};
  GetClientRect(check->dialog, &client);
  check->client[at] = SIZE{client.right, client.bottom};
  HWND ok = GetDlgItem(check->dialog, IDOK);
  check->ok[at] = PlaceInParent(ok);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(ok, WM_GETFONT, 0, 0)), sizeof font, &font);
  check->okFont[at] = font.lfHeight;
  // The interval's edit box lives on the "Options" page.
  HWND page = GetWindow(check->dialog, GW_CHILD);
  for (; page; page = GetWindow(page, GW_HWNDNEXT)) {
    if (HWND edit = GetDlgItem(page, control_id::EditOf(ConfigSpin::IntervalEdit))) {
      check->interval[at] = PlaceInParent(edit);
      check->arrows[at] = PlaceInParent(GetDlgItem(page, control_id::ArrowsOf(ConfigSpin::IntervalEdit)));
      break;
    }
  }
}

void CALLBACK CheckDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  if (!check->dialog || check->checked) return;
  check->checked = true;
  KillTimer(nullptr, timer);
  check->firstDpi = DpiOfWindow(check->dialog);
  Measure(0);
  for (int at = 1; at <= 2; ++at) {
    const UINT dpi = at == 1 ? 144 : 192;
    RECT suggested{};
    GetWindowRect(check->dialog, &suggested);
    suggested.right = suggested.left + ScaledForDpi(kConfigFormWidth + 20, dpi);
    suggested.bottom = suggested.top + ScaledForDpi(kConfigFormHeight + 40, dpi);
    SendMessageW(check->dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Measure(at);
  }
  PostMessageW(check->dialog, WM_CLOSE, 0, 0);
}

TEST(Win32Dpi, TheSettingsDialogIsLaidOutAgainWhenItsMonitorsScaleChanges) {
  DialogCheck seen;
  check = &seen;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CheckDialog);
  Win32ConfigFormView view;
  ASSERT_TRUE(view.Run());
  KillTimer(nullptr, timer);
  check = nullptr;
  ASSERT_TRUE(seen.checked) << "the dialog never came up";

  const ControlRow* okRow = nullptr;
  const ControlRow* intervalRow = nullptr;
  const ControlRow* arrowsRow = nullptr;
  for (const ControlRow& row : ConfigFormControls()) {
    if (row.Id == IDOK) okRow = &row;
    if (row.Id == control_id::EditOf(ConfigSpin::IntervalEdit)) intervalRow = &row;
    if (row.Id == control_id::ArrowsOf(ConfigSpin::IntervalEdit)) arrowsRow = &row;
  }
  ASSERT_TRUE(okRow && intervalRow && arrowsRow);
  // As it opened here (the test's own scale), then at 150 % and 200 %.
  const UINT dpis[] = {seen.firstDpi, 144, 192};
  for (int at = 0; at < 3; ++at) {
    const double factor = dpis[at] / 96.0;
    ASSERT_TRUE(seen.client[at] && seen.ok[at] && seen.interval[at] && seen.arrows[at]) << dpis[at];
    const SIZE form = ConfigFormSizeAt(dpis[at]);
    EXPECT_EQ(seen.client[at]->cx, form.cx) << dpis[at];
    EXPECT_EQ(seen.client[at]->cy, form.cy) << dpis[at];
    ExpectScaled(*seen.ok[at], DesignedPlace(*okRow), factor, "OK");
    // The box and its arrows share the row, the arrows at its right end, as wide as designed
    // times the scale.
    const RECT row = DesignedPlace(*intervalRow);
    const RECT box{row.left, row.top, row.right - arrowsRow->Width, row.bottom};
    const RECT arrows{row.right - arrowsRow->Width, row.top, row.right, row.bottom};
    ExpectScaled(*seen.interval[at], box, factor, "the interval's box");
    ExpectScaled(*seen.arrows[at], arrows, factor, "the interval's arrows");
    EXPECT_EQ(seen.okFont[at], FontHeightAt(kFormFontPixels, dpis[at])) << dpis[at];
  }
}

}  // namespace
}  // namespace tavrel
