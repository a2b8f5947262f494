// Tests of where a right click on a Win32 form opens the form's context menu: inside the window,
// not on its frame, where Windows' own system menu opens as for every window.
#include <gtest/gtest.h>
#include <windows.h>

#include "TestForm.h"

namespace {

using Win32MenuTest = PlatformTest;

// Whichever menu a right click opens runs a loop of its own until it closes: a timer, which that
// loop dispatches, closes it again.
void CALLBACK CloseTheMenu(HWND /*Window*/, UINT /*Message*/, UINT_PTR /*Id*/, DWORD /*Time*/) {
  EndMenu();
}

// Sends the form the request a right click at a point of the screen makes.
void RightClickAt(HWND Window, POINT At) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseTheMenu);
  SendMessageW(Window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window), MAKELPARAM(At.x, At.y));
  KillTimer(nullptr, timer);
}

TEST_F(Win32MenuTest, RightClickOpensTheFormsMenuInsideTheWindowOnly) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  form.BorderIcons = biSystemMenu;
  auto* menu = new TPopupMenu(&form);
  new TMenuItem(menu);
  int opened = 0;
  menu->OnPopup = [&opened](TObject*) { ++opened; };
  form.PopupMenu = menu;
  form.Show();
  HWND window = static_cast<HWND>(form.Handle());

  RECT outer{};
  GetWindowRect(window, &outer);
  POINT client_top{0, 0};
  ClientToScreen(window, &client_top);
  const POINT inside{client_top.x + 100, client_top.y + 50};
  const POINT title_bar{(outer.left + outer.right) / 2, (outer.top + client_top.y) / 2};
  ASSERT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(title_bar.x, title_bar.y)), HTCAPTION);

  RightClickAt(window, title_bar);
  EXPECT_EQ(opened, 0) << "the form's menu opened on the title bar";
  RightClickAt(window, inside);
  EXPECT_EQ(opened, 1) << "the form's menu did not open inside the window";
}

}  // namespace
