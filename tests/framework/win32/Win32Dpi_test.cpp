// Tests of a form moved to a monitor of another DPI: Windows' WM_DPICHANGED, as it sends it.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestForm.h"

namespace {

// The test form with its font's height given, to be scaled with the rest.
const TestFormLines kFontHeight{.Form = "  Font.Height = -12\n"};

HWND WindowOf(const TControl& Control) { return static_cast<HWND>(Control.Handle()); }

RECT PlaceInParent(HWND Window) {
  RECT rect;
  GetWindowRect(Window, &rect);
  MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG FontHeightOf(HWND Window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

// The width of the window's icon of that kind (ICON_BIG, ICON_SMALL), or 0 where it has none.
int IconWidth(HWND Window, WPARAM Kind) {
  auto* icon = reinterpret_cast<HICON>(SendMessageW(Window, WM_GETICON, Kind, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

class DpiChangeTest : public PlatformFixture<::testing::TestWithParam<int>> {};

// The form takes the rectangle Windows suggests for the new DPI, then its controls' places,
// sizes and fonts follow the DPI, also for what changes later.
TEST_P(DpiChangeTest, FormTakesTheSuggestedRectangleAndItsControlsTheNewDpi) {
  const int dpi = GetParam();
  TTestForm form(nullptr);
  form.ReadForm(TTestForm::Published, TestFormDefinition(kFontHeight), "dpi");
  form.Show();
  HWND window = WindowOf(form);

  RECT suggested{300, 200, 300 + 2 * dpi, 200 + dpi};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);

  struct Expected {
    const TControl* control;
    int left, top, width, height;
  };
  for (const Expected& e :
       {Expected{form.Button1, 10, 10, 75, 25}, Expected{form.Button2, 10, 50, 75, 25},
        Expected{form.Panel1, 100, 10, 105, 25}}) {
    SCOPED_TRACE(e.control->Name);
    const RECT place = PlaceInParent(WindowOf(*e.control));
    EXPECT_EQ(place.left, MulDiv(e.left, dpi, 96));
    EXPECT_EQ(place.top, MulDiv(e.top, dpi, 96));
    EXPECT_EQ(place.right - place.left, MulDiv(e.width, dpi, 96));
    EXPECT_EQ(place.bottom - place.top, MulDiv(e.height, dpi, 96));
    EXPECT_EQ(FontHeightOf(WindowOf(*e.control)), MulDiv(-12, dpi, 96));
  }
  EXPECT_EQ(FontHeightOf(window), MulDiv(-12, dpi, 96));
  // The title bar's and the task bar's icons are those of the new DPI: 16 and 32 pixels at 96.
  EXPECT_EQ(IconWidth(window, ICON_SMALL), MulDiv(16, dpi, 96));
  EXPECT_EQ(IconWidth(window, ICON_BIG), MulDiv(32, dpi, 96));

  // A control changed later is laid out at the DPI the form moved to.
  form.Panel1->SetBounds(100, 40, 105, 25);
  EXPECT_EQ(PlaceInParent(WindowOf(*form.Panel1)).top, MulDiv(40, dpi, 96));
}

INSTANTIATE_TEST_SUITE_P(Monitors, DpiChangeTest, ::testing::Values(96, 120, 144, 192));

// Windows' part of a move onto a monitor at 192 DPI: once the window has moved, the new DPI
// with a rectangle twice the size.
LRESULT CALLBACK MoveOntoAnotherMonitor(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                                        UINT_PTR /*Id*/, DWORD_PTR Fired) {
  auto* fired = reinterpret_cast<bool*>(Fired);
  if (Message == WM_WINDOWPOSCHANGED && !*fired &&
      (reinterpret_cast<const WINDOWPOS*>(LParam)->flags & SWP_NOMOVE) == 0) {
    *fired = true;
    RECT suggested;
    GetWindowRect(Window, &suggested);
    suggested.right += suggested.right - suggested.left;
    suggested.bottom += suggested.bottom - suggested.top;
    SendMessageW(Window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  } else if (Message == WM_NCDESTROY) {
    RemoveWindowSubclass(Window, MoveOntoAnotherMonitor, 0);
  }
  return DefSubclassProc(Window, Message, WParam, LParam);
}

// Centring may take the window onto a monitor of another DPI, which gives it another size: it is
// centred by that size.
TEST_F(DpiChangeTest, CentringOntoAnotherDpiCentresByTheNewSize) {
  TTestForm form(nullptr);
  TestFormLines centred = kFontHeight;
  centred.Form += "  Position = poScreenCenter\n";
  form.ReadForm(TTestForm::Published, TestFormDefinition(centred), "dpi");
  form.CreatePeer();
  HWND window = WindowOf(form);
  bool fired = false;
  SetWindowSubclass(window, MoveOntoAnotherMonitor, 0, reinterpret_cast<DWORD_PTR>(&fired));
  form.Show();
  ASSERT_TRUE(fired);

  RECT outer;
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, std::max((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                 GetSystemMetrics(SM_XVIRTUALSCREEN)));
  EXPECT_EQ(outer.top, std::max((GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                                GetSystemMetrics(SM_YVIRTUALSCREEN)));
}

}  // namespace
