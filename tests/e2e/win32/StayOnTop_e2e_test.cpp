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

// Asks the X server twice for a pixel of the screen: the answer to the second comes once the
// server has done all that other programs had sent it before the first (it answers a round of
// its clients' requests at once, and the second is of a later round).
void ScreenRoundTrip() {
  HDC screen = GetDC(nullptr);
  GetPixel(screen, 0, 0);
  GetPixel(screen, 0, 0);
  ReleaseDC(nullptr, screen);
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
  // Opens the system menu from the keyboard, Alt+Space, and pictures it with its first item
  // selected by Home: on a busy machine Wine has at times opened it with none selected, the
  // first time, so that the two pictures differed by more than the check mark. The pointer
  // rests on the icon, the system menu's own place: Wine makes moves of the pointer's crossings
  // as the menu takes and leaves it, and one elsewhere would take the keyboard's selection away
  // (before the menu opens, that of the menu to open).
  Picture OpenWithAltSpace() {
    SetForegroundWindow(program_.Window());
    SendInputs({MouseInput(Icon(), MOUSEEVENTF_MOVE)});
    Settle();
    SendInputs({KeyInput(VK_MENU, 0), KeyInput(VK_SPACE, 0), KeyInput(VK_SPACE, KEYEVENTF_KEYUP),
                KeyInput(VK_MENU, KEYEVENTF_KEYUP)});
    if (!Opened()) return {};
    PressKeys({VK_HOME});
    return Pictured();
  }

  // Opens it with a click on the icon.
  void OpenWithTheIcon() {
    Settle();
    SendInputs(ClickInputs(Icon()));
    if (Opened()) Settle();
  }

  // The icon at the left of the title bar, which Wine draws here.
  POINT Icon() const {
    RECT outer;
    GetWindowRect(program_.Window(), &outer);
    return {outer.left + GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXSMICON) / 2,
            outer.top + GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  }

  // Waits for the program to open its menu; false where it does not.
  bool Opened() {
    const bool opened = Eventually([&] { return OpenMenuOf(program_.Window()) != nullptr; });
    EXPECT_TRUE(opened) << "the system menu did not open";
    return opened;
  }

  // Pictures the open menu once the screen shows it: two pictures alike, each taken once the
  // program has settled.
  Picture Pictured() {
    HWND popup = OpenMenuOf(program_.Window());
    if (popup == nullptr) return {};
    const auto settled = [&] {
      Settle();
      ScreenRoundTrip();
      return Capture(popup);
    };
    Picture shown = settled(), again;
    EXPECT_TRUE(Eventually([&] {
      again = settled();
      return std::exchange(shown, again).pixels == again.pixels;
    })) << "the menu's picture did not settle";
    return shown;
  }

  // Lets the program handle all that the X server has sent it in answer to what it asked so
  // far. Under Wine the server's answers may come after the program has gone back to wait for
  // input, and while it waits for a processor the screen is as it left it: a menu's window
  // mapped only after its drawing reached it shows what is beneath until the program answers
  // the exposure, and a pointer just moved crosses into its windows later. So: the program
  // waits for input (what it asked is sent), round trips to the server (which has then done it
  // and sent its answers), and the program is woken by a message it must answer and left to
  // wait for input again (it has read them and done what they ask).
  void Settle() {
    EXPECT_TRUE(program_.WaitUntilIdle()) << "the program did not come to wait for input";
    ScreenRoundTrip();
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(program_.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &answer);
    EXPECT_TRUE(program_.WaitUntilIdle()) << "the program did not come to wait for input";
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
