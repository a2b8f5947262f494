// End-to-end tests of the Windows program kept on top from its system menu, as a user does it:
// the menu opened from the keyboard or the icon, the item chosen with the arrow keys and Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "RunningProgram.h"
#include "support/win32/UserInput.h"
#include "support/win32/WindowQueries.h"

namespace {

using e2e::RunningProgram;

constexpr DWORD kPatienceMs = 20000;

// Waits for the condition, looking every 20 ms; false where it does not come within patience.
bool Eventually(const std::function<bool()>& Condition) {
  const DWORD deadline = GetTickCount() + kPatienceMs;
  while (!Condition()) {
    if (GetTickCount() > deadline) return false;
    Sleep(20);
  }
  return true;
}

bool KeptOnTop(HWND Window) { return (GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The open menu window of the program that Window belongs to, or null.
HWND OpenMenuOf(HWND Window) {
  DWORD program = 0;
  GetWindowThreadProcessId(Window, &program);
  return ::OpenMenuOf(program);
}

// Whether the program's window thread is in a menu's modal loop, with or without a menu open.
bool InMenuMode(HWND Window) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  return GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &thread) != 0 &&
         (thread.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

// The menu's pixels on the screen, 0x00RRGGBB row by row. Another process's menu cannot be read
// by its handle under Wine, so what it shows is read where the user sees it.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

Picture Capture(HWND Window) {
  RECT place;
  GetWindowRect(Window, &place);
  Picture picture{place.right - place.left, place.bottom - place.top, {}};
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, previous);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = picture.width;
  format.bmiHeader.biHeight = -picture.height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &format,
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFFu;
  return picture;
}

// Where two pictures of one size differ: the smallest rectangle around every differing pixel,
// empty where none does.
RECT Difference(const Picture& One, const Picture& Other) {
  RECT found{One.width, One.height, 0, 0};
  for (int y = 0; y < One.height; ++y)
    for (int x = 0; x < One.width; ++x)
      if (One.At(x, y) != Other.At(x, y)) {
        found.left = std::min<LONG>(found.left, x);
        found.top = std::min<LONG>(found.top, y);
        found.right = std::max<LONG>(found.right, x + 1);
        found.bottom = std::max<LONG>(found.bottom, y + 1);
      }
  return found;
}

void PressKeys(std::initializer_list<WORD> Keys) {
  for (const WORD key : Keys) SendInputs({KeyInput(key, 0), KeyInput(key, KEYEVENTF_KEYUP)});
}

class StayOnTop : public ::testing::Test {
 protected:
  // Opens the system menu from the keyboard, Alt+Space, and pictures it before anything in it
  // is selected but its first item.
  Picture OpenWithAltSpace() {
    SetForegroundWindow(program_.Window());
    SendInputs({KeyInput(VK_MENU, 0), KeyInput(VK_SPACE, 0), KeyInput(VK_SPACE, KEYEVENTF_KEYUP),
                KeyInput(VK_MENU, KEYEVENTF_KEYUP)});
    return Opened();
  }

  // Opens it with a click on the icon at the left of the title bar, which Wine draws here.
  void OpenWithTheIcon() {
    RECT outer;
    GetWindowRect(program_.Window(), &outer);
    const POINT icon{
        outer.left + GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXSMICON) / 2,
        outer.top + GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    SendInputs(ClickInputs(icon));
    Opened();
  }

  Picture Opened() {
    HWND popup = nullptr;
    EXPECT_TRUE(Eventually([&] { return (popup = OpenMenuOf(program_.Window())) != nullptr; }))
        << "the system menu did not open";
    if (popup == nullptr) return {};
    // Drawn once it is up: the same picture twice running is the whole of it.
    Picture shown = Capture(popup), again;
    Eventually([&] {
      again = Capture(popup);
      return std::exchange(shown, again).pixels == again.pixels;
    });
    return shown;
  }

  // Chooses the menu's last item, the program's own, as the keyboard reaches it: Up from the
  // first item, or from none, goes round to the last. Returns once the menu has closed.
  void ChooseLastItem() {
    PressKeys({VK_UP, VK_RETURN});
    EXPECT_TRUE(Eventually([&] { return !InMenuMode(program_.Window()); }))
        << "the menu stayed open";
  }

  RunningProgram program_;
};

TEST_F(StayOnTop, SystemMenuItemTogglesTopmostAndItsCheckMark) {
  HWND window = program_.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(KeptOnTop(window)) << "kept on top at start";

  const Picture unchecked = OpenWithAltSpace();
  ASSERT_GT(unchecked.width, 0);
  ChooseLastItem();
  EXPECT_TRUE(Eventually([&] { return KeptOnTop(window); })) << "not kept on top once chosen";

  const Picture checked = OpenWithAltSpace();
  // The first Escape below closes the menu, the second leaves the menu mode Alt+Space entered.
  ASSERT_EQ(checked.width, unchecked.width);
  ASSERT_EQ(checked.height, unchecked.height);
  // The check mark, and nothing else: at the left of the last item, below the menu's middle.
  const RECT mark = Difference(unchecked, checked);
  ASSERT_LT(mark.left, mark.right) << "no check mark";
  EXPECT_GT(mark.top, checked.height / 2);
  EXPECT_LT(mark.right, checked.width / 4);
  // Left without a choice, the menu changes nothing.
  PressKeys({VK_ESCAPE, VK_ESCAPE});
  EXPECT_TRUE(Eventually([&] { return !InMenuMode(window); })) << "still in the menu";
  EXPECT_TRUE(KeptOnTop(window)) << "a menu left unchosen changed the window";

  OpenWithTheIcon();
  ChooseLastItem();
  EXPECT_TRUE(Eventually([&] { return !KeptOnTop(window); })) << "still on top once chosen again";

  const Picture unchecked_again = OpenWithAltSpace();
  EXPECT_TRUE(unchecked_again.pixels == unchecked.pixels) << "the check mark stayed";
  PressKeys({VK_ESCAPE, VK_ESCAPE});
  EXPECT_TRUE(Eventually([&] { return !InMenuMode(window); })) << "still in the menu";
  EXPECT_EQ(program_.Close(), 0);
}

}  // namespace
