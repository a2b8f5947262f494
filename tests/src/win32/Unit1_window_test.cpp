// What only the Win32 back end has of the main window: styles, window classes, control IDs, the
// Enter key, the locale, painting, closing and the system menu, seen from inside the process.
// What both back ends show alike is read in Unit1_test.cpp.
#include "MainWindowFixture.h"
#include "MainWindowLayout.h"
#include "PeerProbe.h"

#include <windows.h>

#include "support/win32/UserDecimalSeparator.h"
#include "support/win32/WindowQueries.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

HWND Window(const TControl* control) { return static_cast<HWND>(control->Handle()); }

// Hands the messages posted so far to the back end's own loop, then leaves it.
void HandlePostedMessages() {
  backend::QuitMessageLoop();
  backend::RunMessageLoop();
}

// Presses and releases a key on the focused control, as the keyboard would.
void PressKey(WPARAM key) {
  HWND target = GetFocus();
  ASSERT_NE(target, nullptr);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  HandlePostedMessages();
}

TEST_F(MainWindowTest, WindowHasASizeableFrameWithOnlyTheSystemMenu) {
  HWND window = Window(Form1);
  EXPECT_EQ(ClassOf(window), L"TForm");
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  for (DWORD wanted :
       std::initializer_list<DWORD>{WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_VISIBLE})
    EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
  for (DWORD unwanted : std::initializer_list<DWORD>{WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_HSCROLL,
                                                     WS_VSCROLL, WS_CHILD})
    EXPECT_EQ(style & unwanted, 0u) << std::hex << unwanted;
  // Unowned and no tool window: the window itself has the taskbar button.
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainWindowTest, ControlsAreNativeChildrenInTabOrder) {
  // Places and texts are read by the shared tests. Z-order is the order in which Tab walks the
  // children.
  ASSERT_EQ(Form1->Controls().size(), main_window::kControls.size());
  HWND child = GetWindow(Window(Form1), GW_CHILD);
  for (size_t i = 0; i < main_window::kControls.size(); ++i) {
    const main_window::Control& e = main_window::kControls[i];
    SCOPED_TRACE(e.Name);
    ASSERT_EQ(Form1->Controls()[i]->Name, e.Name);
    ASSERT_EQ(child, Window(Form1->Controls()[i]));
    EXPECT_EQ(ClassOf(child), e.Win32Class);
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, e.TabStop);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);
  const auto button_style = static_cast<DWORD>(GetWindowLongW(Window(Form1->Button1), GWL_STYLE));
  EXPECT_EQ(button_style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

// The height and weight are read by the shared tests; the face and its character set here.
TEST_F(MainWindowTest, WindowAndEveryControlHaveTheJapaneseFont) {
  for (const TControl* control :
       {static_cast<const TControl*>(Form1), static_cast<const TControl*>(Form1->Button1),
        static_cast<const TControl*>(Form1->Button2),
        static_cast<const TControl*>(Form1->Panel1)}) {
    SCOPED_TRACE(control->Name);
    auto* font = reinterpret_cast<HFONT>(SendMessageW(Window(control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW description{};
    ASSERT_EQ(GetObjectW(font, sizeof(description), &description),
              static_cast<int>(sizeof(description)));
    EXPECT_STREQ(description.lfFaceName, L"ＭＳ ゴシック");
    EXPECT_EQ(description.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_FALSE(description.lfItalic);
  }
}

TEST_F(MainWindowTest, SpaceAndEnterClickTheFocusedButton) {
  PressKey(VK_SPACE);  // on the start button
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  PressKey(VK_TAB);
  Wait(1500);
  PressKey(VK_RETURN);  // on the stop button
  EXPECT_EQ(Form1->Panel1->Caption(), "1.500 ");
  Wait(500);
  PressKey(VK_SPACE);
  EXPECT_EQ(Form1->Panel1->Caption(), "2.000 ");
  EXPECT_EQ(event_log::Take(),
            (std::vector<std::string>{"paint 0.000 ", "paint 1.500 ", "tone 200 800",
                                      "paint 2.000 ", "tone 200 800"}));
}

TEST_F(MainWindowTest, ReactivationGivesTheFocusBackToTheLastFocusedButton) {
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Window(Form1->Button2));
  SendMessageW(Window(Form1), WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SendMessageW(Window(Form1), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), Window(Form1->Button2));
}

TEST_F(MainWindowTest, ButtonClickMessagesRunTheHandlers) {
  SendMessageW(Window(Form1->Button2), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"Panel1");
  SendMessageW(Window(Form1->Button1), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"0.000 ");
  Wait(62);
  SendMessageW(Window(Form1->Button2), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"0.062 ");
}

TEST_F(MainWindowTest, ButtonsHaveControlIdsOfTheirOwnGivenOutAgainWhenFreed) {
  const int start = GetDlgCtrlID(Window(Form1->Button1));
  const int stop = GetDlgCtrlID(Window(Form1->Button2));
  EXPECT_NE(start, stop);
  // Above the IDs that Enter and Esc send, so that neither is taken for a click.
  EXPECT_GT(start, IDCANCEL);
  EXPECT_GT(stop, IDCANCEL);
  // WM_COMMAND carries 16 bits of ID: a program that makes windows again and again must not
  // run out of them.
  application.reset();
  application = std::make_unique<TApplication>();
  application->CreateForm(Form1);
  Form1->Show();
  EXPECT_EQ(GetDlgCtrlID(Window(Form1->Button1)), start);
  EXPECT_EQ(GetDlgCtrlID(Window(Form1->Button2)), stop);
}

void AnnounceSettingChange(const wchar_t* area) {
  SendMessageW(Window(Form1), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
}

TEST_F(MainWindowTest, DisplayFollowsTheSeparatorChangedWhileRunning) {
  {
    const UserDecimalSeparator comma(L",");
    SendMessageW(Window(Form1->Button1), BM_CLICK, 0, 0);
    EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");  // not announced yet
    AnnounceSettingChange(L"intl");
    SendMessageW(Window(Form1->Button1), BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"0,000 ");
    Wait(1500);
    SendMessageW(Window(Form1->Button2), BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"1,500 ");
  }
  // Read again at the next announcement, not kept from the first.
  AnnounceSettingChange(L"intl");
  SendMessageW(Window(Form1->Button2), BM_CLICK, 0, 0);
  EXPECT_EQ(TextOf(Window(Form1->Panel1)), L"1.500 ");
}

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

TEST_F(MainWindowTest, DisplayIsWhiteInsideAnEtchedEdgeAndARaisedBevel) {
  HWND panel = Window(Form1->Panel1);
  Form1->Panel1->Update();
  // The etched edge: shadow outside, highlight inside, on each side.
  EXPECT_EQ(PixelOf(panel, 0, 12), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(panel, 1, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelOf(panel, 50, 23), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(panel, 50, 24), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The raised bevel just inside it: highlight top-left, shadow bottom-right.
  EXPECT_EQ(PixelOf(panel, 2, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelOf(panel, 102, 12), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(panel, 50, 22), GetSysColor(COLOR_BTNSHADOW));
  // The face.
  EXPECT_EQ(PixelOf(panel, 5, 5), RGB(255, 255, 255));
}

// The right-most column of the face, left of the bevel, that holds ink of the caption.
int LastInkColumn(HWND panel) {
  for (int x = 101; x >= 3; --x)
    for (int y = 3; y <= 21; ++y)
      if (PixelOf(panel, x, y) != RGB(255, 255, 255)) return x;
  return -1;
}

TEST_F(MainWindowTest, CaptionIsRightAlignedWithTheTrailingBlankAsMargin) {
  HWND panel = Window(Form1->Panel1);
  Form1->Panel1->SetCaption("0.000");
  Form1->Panel1->Update();
  const int without_blank = LastInkColumn(panel);
  SendMessageW(Window(Form1->Button1), BM_CLICK, 0, 0);  // shows "0.000 "
  const int with_blank = LastInkColumn(panel);

  HDC dc = GetDC(panel);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(panel, WM_GETFONT, 0, 0)));
  SIZE blank;
  GetTextExtentPoint32W(dc, L" ", 1, &blank);
  SelectObject(dc, previous);
  ReleaseDC(panel, dc);

  // The same glyphs, moved left by exactly one blank; without it they reach the face's right
  // edge (column 101), less the last glyph's bearing.
  EXPECT_GE(without_blank, 98);
  EXPECT_EQ(without_blank - with_blank, blank.cx);
}

// The close box is read by the shared tests; the system menu's Close is Windows' own.
TEST_F(MainWindowTest, ClosingFromTheSystemMenuHidesTheWindowAndEndsTheLoop) {
  SendMessageW(Window(Form1), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(Window(Form1)));
  EXPECT_FALSE(Form1->Visible());
  EXPECT_TRUE(IsWindow(Window(Form1)));  // hidden, not destroyed
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The system menu ends with the window's own item, as a screen reader reads it from the menu;
// chosen there, it keeps the window on top, and the menu shows it checked.
TEST_F(MainWindowTest, SystemMenuEndsWithTheItemThatKeepsTheWindowOnTop) {
  using Entries = std::vector<peer_probe::MenuEntry>;
  EXPECT_EQ(peer_probe::WindowMenuItems(*Form1), (Entries{{"常に手前に表示", false, true}}));
  peer_probe::ChooseWindowMenuItem(*Form1, 0);
  EXPECT_TRUE(peer_probe::KeptOnTop(*Form1));
  EXPECT_EQ(peer_probe::WindowMenuItems(*Form1), (Entries{{"常に手前に表示", true, true}}));
}

TEST_F(MainWindowTest, WindowsGoWithTheApplication) {
  HWND window = Window(Form1);
  HWND panel = Window(Form1->Panel1);
  application.reset();
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
