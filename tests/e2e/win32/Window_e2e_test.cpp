// End-to-end tests of the Windows executable: its window and clicks, seen from another process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <regex>
#include <string>

#include "MainWindowLayout.h"
#include "Placement.h"
#include "RunningProgram.h"
#include "support/win32/UserDecimalSeparator.h"
#include "support/win32/WindowQueries.h"

namespace {

using e2e::RunningProgram;
using e2e::Widened;

RECT PlaceInParent(HWND Window) {
  RECT rect;
  GetWindowRect(Window, &rect);
  MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

DWORD StyleOf(HWND Window) { return static_cast<DWORD>(GetWindowLongW(Window, GWL_STYLE)); }

// The screen's DPI as Windows reports it to a DPI-aware program such as this test.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// A value of the form definition in the screen's pixels, scaled as Windows scales.
int Scaled(int Design) { return MulDiv(Design, ScreenDpi(), 96); }

// The seconds a display shows: digits, the separator, three decimals and one blank.
double SecondsShown(const std::wstring& Text, wchar_t Separator) {
  const std::wstring pattern = std::wstring(L"^[0-9]+\\") + Separator + L"[0-9]{3} $";
  if (!std::regex_match(Text, std::wregex(pattern))) {
    ADD_FAILURE() << "the display shows something else than seconds";
    return -1;
  }
  std::wstring number = Text;
  std::replace(number.begin(), number.end(), Separator, L'.');
  return std::wcstod(number.c_str(), nullptr);
}

// At the screen's DPI: the run sets it (STOPWATCH_DPI) for a prefix of its own.
TEST(Window, OpensCentredWithItsFrameAndControls) {
  char run_dpi[8] = {};
  if (GetEnvironmentVariableA("STOPWATCH_DPI", run_dpi, sizeof(run_dpi)) > 0) {
    ASSERT_EQ(ScreenDpi(), std::atoi(run_dpi)) << "the run is not at the DPI it asks for";
  }
  RunningProgram program;
  HWND window = program.Window();
  ASSERT_NE(window, nullptr);

  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Scaled(main_window::kClientWidth));
  EXPECT_EQ(client.bottom, Scaled(main_window::kClientHeight));

  // Centred on the primary screen by the outer size, by the rule the conformance test holds the
  // back ends to (its cases in Placement_test.cpp).
  RECT outer;
  GetWindowRect(window, &outer);
  const placement::Point centre =
      placement::Centered(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                          outer.right - outer.left, outer.bottom - outer.top,
                          GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(outer.left, centre.X);
  EXPECT_EQ(outer.top, centre.Y);

  const DWORD style = StyleOf(window);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_NE(style & WS_THICKFRAME, 0u);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0u);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

  // Places and sizes are scaled each on its own, so that both buttons keep one size.
  const int count = static_cast<int>(main_window::kControls.size());
  for (int i = 0; i < count; ++i) {
    const main_window::Control& e = main_window::kControls[static_cast<size_t>(i)];
    SCOPED_TRACE(e.Name);
    HWND child = program.Child(i);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ClassOf(child), e.Win32Class);
    const RECT place = PlaceInParent(child);
    EXPECT_EQ(place.left, Scaled(e.Left));
    EXPECT_EQ(place.top, Scaled(e.Top));
    EXPECT_EQ(place.right - place.left, Scaled(e.Width));
    EXPECT_EQ(place.bottom - place.top, Scaled(e.Height));
    EXPECT_EQ(TextOf(child), Widened(e.Caption));
    EXPECT_EQ((StyleOf(child) & WS_TABSTOP) != 0, e.TabStop);
  }
  EXPECT_EQ(program.Child(count), nullptr);

  // The start button has the focus once the window is active.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread));
  EXPECT_EQ(thread.hwndFocus, program.Child(0));
}

TEST(Window, ClicksFollowTheStateTable) {
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  HWND start = program.Child(0), stop = program.Child(1), display = program.Child(2);

  program.Click(stop);
  EXPECT_EQ(TextOf(display), L"Panel1");  // no stopwatch yet: nothing happens
  program.Click(start);
  EXPECT_EQ(TextOf(display), L"0.000 ");
  Sleep(150);
  program.Click(stop);
  const double first = SecondsShown(TextOf(display), L'.');
  EXPECT_GE(first, 0.15);
  EXPECT_LT(first, 60.0);
  Sleep(50);
  program.Click(stop);
  EXPECT_GE(SecondsShown(TextOf(display), L'.'), first);  // still from the same start
  program.Click(start);
  EXPECT_EQ(TextOf(display), L"0.000 ");

  EXPECT_EQ(program.Close(), 0);
}

TEST(Window, ShowsTheUsersDecimalSeparator) {
  // Set before the start: Wine gives each process the settings of its start.
  const UserDecimalSeparator comma(L",");
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  program.Click(program.Child(0));
  EXPECT_EQ(TextOf(program.Child(2)), L"0,000 ");
  Sleep(100);
  program.Click(program.Child(1));
  EXPECT_GE(SecondsShown(TextOf(program.Child(2)), L','), 0.1);
  EXPECT_EQ(program.Close(), 0);
}

TEST(Window, AnInvisibleDecimalSeparatorGivesWayToAFullStop) {
  const UserDecimalSeparator tab(L"\t");
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  program.Click(program.Child(0));
  EXPECT_EQ(TextOf(program.Child(2)), L"0.000 ");
  EXPECT_EQ(program.Close(), 0);
}

TEST(Window, ClosingEndsTheProcessWithExitCodeZero) {
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_EQ(program.Close(), 0);
}

// Installers know a running program by the mutex it holds, and a closed one by its absence.
TEST(Window, TheRunningProgramHoldsItsMutexUntilItEnds) {
  wchar_t name[256] = {};
  ASSERT_NE(GetEnvironmentVariableW(L"STOPWATCH_RUNNING_MUTEX", name, 256), 0u)
      << "STOPWATCH_RUNNING_MUTEX is not set";
  const auto held = [&name] {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (mutex != nullptr) CloseHandle(mutex);
    return mutex != nullptr;
  };
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_TRUE(held()) << "no mutex of that name while the program runs";
  EXPECT_EQ(program.Close(), 0);
  EXPECT_FALSE(held()) << "the mutex outlives the program";
}

}  // namespace
