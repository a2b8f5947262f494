// What only the Win32 back end has of the main window: styles, window classes, control IDs, the
// Enter key, the locale, the system menu's Close and its item, seen from inside the process.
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

TEST_F(MainWindowTest, WindowHasATitleBarWithOnlyTheSystemMenu) {
  HWND window = Window(Form1);
  EXPECT_EQ(ClassOf(window), L"TForm");
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // The frame that can be resized is read by the shared tests.
  for (DWORD wanted : std::initializer_list<DWORD>{WS_CAPTION, WS_SYSMENU, WS_VISIBLE})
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

// Space is read by the shared tests; Enter clicks the focused button on Windows alone.
TEST_F(MainWindowTest, EnterClicksTheFocusedButton) {
  PressKey(VK_RETURN);  // on the start button
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  PressKey(VK_TAB);
  Wait(1500);
  PressKey(VK_RETURN);  // on the stop button
  EXPECT_EQ(Form1->Panel1->Caption(), "1.500 ");
  EXPECT_EQ(event_log::Take(),
            (std::vector<std::string>{"paint 0.000 ", "paint 1.500 ", "tone 200 800"}));
}

TEST_F(MainWindowTest, ReactivationGivesTheFocusBackToTheLastFocusedButton) {
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Window(Form1->Button2));
  SendMessageW(Window(Form1), WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SendMessageW(Window(Form1), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), Window(Form1->Button2));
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
