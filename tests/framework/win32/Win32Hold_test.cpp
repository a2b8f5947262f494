// What only Win32 sends a form during the tone's hold: the system's announcements of changed
// settings and of a new DPI, and a choice in the system menu. All run framework code, and so take
// effect only after the hold.
#include <gtest/gtest.h>
#include <windows.h>

#include "Backend.h"
#include "TestForm.h"
#include "support/win32/UserDecimalSeparator.h"

namespace {

using Win32HoldTest = PlatformTest;

bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

RECT OuterOf(HWND Window) {
  RECT outer;
  GetWindowRect(Window, &outer);
  return outer;
}

TEST_F(Win32HoldTest, SettingAndDpiChangesDuringTheHoldTakeEffectAfterIt) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  form.Show();
  HWND window = static_cast<HWND>(form.Handle());
  FormatSettings = backend::UserFormatSettings();
  ASSERT_EQ(FormatSettings.DecimalSeparator, ".");
  const UserDecimalSeparator comma(L",");
  const RECT before = OuterOf(window);
  RECT suggested{300, 200, 700, 400};

  // Windows sends both from its own threads; the hold's work sends them from its thread.
  backend::HoldWhile([window, &suggested] {
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  });
  EXPECT_EQ(FormatSettings.DecimalSeparator, ".") << "the separator changed during the hold";
  EXPECT_TRUE(OuterOf(window) == before) << "the form moved during the hold";

  // What was kept runs from the message loop, which a quit request posted after it ends.
  backend::QuitMessageLoop();
  backend::RunMessageLoop();
  EXPECT_EQ(FormatSettings.DecimalSeparator, ",");
  EXPECT_TRUE(OuterOf(window) == suggested);
}

TEST_F(Win32HoldTest, SystemMenuChoiceDuringTheHoldRunsAfterIt) {
  TForm form(nullptr);
  auto* item = new TMenuItem(&form);
  int clicks = 0;
  item->OnClick = [&clicks](TObject*) { ++clicks; };
  form.AddSystemMenuItem(item);
  form.Show();
  HWND window = static_cast<HWND>(form.Handle());
  // As the system menu opens, the form's item goes in: its command is the last item's.
  HMENU menu = GetSystemMenu(window, FALSE);
  SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
  const UINT command = GetMenuItemID(menu, GetMenuItemCount(menu) - 1);
  ASSERT_LT(command, static_cast<UINT>(SC_SIZE)) << "the form's item is not in the menu";

  backend::HoldWhile([window, command] { SendMessageW(window, WM_SYSCOMMAND, command, 0); });
  EXPECT_EQ(clicks, 0) << "the choice ran during the hold";
  backend::QuitMessageLoop();
  backend::RunMessageLoop();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
