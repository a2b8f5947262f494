// End-to-end tests of the copy: Ctrl+C and the window's context menu put the display's value on
// Windows' clipboard as CF_UNICODETEXT, read here, in another process, as a program pastes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "support/win32/UserInput.h"
#include "support/win32/WindowQueries.h"

namespace {

using e2e::RunningProgram;

constexpr wchar_t kSeed[] = L"seed from another program";
constexpr DWORD kPatienceMs = 10000;

// The clipboard's text, or nothing where it holds none.
std::optional<std::wstring> ClipboardText() {
  for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
    if (attempt == 100) return std::nullopt;
    Sleep(10);
  }
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Puts the seed on the clipboard, owned by a window of this process.
class SeededClipboard {
 public:
  SeededClipboard()
      : owner_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                               nullptr)) {
    EXPECT_TRUE(OpenClipboard(owner_));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(kSeed));
    std::memcpy(GlobalLock(memory), kSeed, sizeof(kSeed));
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), kSeed);
  }
  ~SeededClipboard() { DestroyWindow(owner_); }
  SeededClipboard(const SeededClipboard&) = delete;
  SeededClipboard& operator=(const SeededClipboard&) = delete;

 private:
  HWND owner_;
};

// Waits until the clipboard holds Wanted; false where it does not within the patience.
bool ClipboardComesToHold(const std::wstring& Wanted) {
  const DWORD deadline = GetTickCount() + kPatienceMs;
  while (GetTickCount() < deadline) {
    if (ClipboardText() == Wanted) return true;
    Sleep(10);
  }
  return false;
}

// The program's popup menu on the screen, waited for; null where none opens.
HWND WaitForMenu(DWORD ProcessId) {
  const DWORD deadline = GetTickCount() + kPatienceMs;
  while (GetTickCount() < deadline) {
    if (HWND menu = OpenMenuOf(ProcessId)) return menu;
    Sleep(10);
  }
  return nullptr;
}

constexpr DWORD kDown = 0, kUp = KEYEVENTF_KEYUP;

std::vector<INPUT> Keys(std::initializer_list<WORD> Held, WORD Key) {
  std::vector<INPUT> inputs;
  for (WORD held : Held) inputs.push_back(KeyInput(held, kDown));
  inputs.push_back(KeyInput(Key, kDown));
  inputs.push_back(KeyInput(Key, kUp));
  for (WORD held : Held) inputs.push_back(KeyInput(held, kUp));
  return inputs;
}

std::vector<INPUT> RightClick(HWND Window) {
  const POINT at = MiddleOf(Window);
  return {MouseInput(at, MOUSEEVENTF_MOVE), MouseInput(at, MOUSEEVENTF_RIGHTDOWN),
          MouseInput(at, MOUSEEVENTF_RIGHTUP)};
}

class Copy : public ::testing::Test {
 protected:
  HWND Start() const { return program_.Child(0); }
  HWND Stop() const { return program_.Child(1); }
  HWND Display() const { return program_.Child(2); }
  DWORD ProcessId() const {
    DWORD id = 0;
    GetWindowThreadProcessId(program_.Window(), &id);
    return id;
  }

  // Starts and stops; the display's value without its trailing blank.
  std::wstring Measure() {
    program_.Click(Start());
    Sleep(20);
    program_.Click(Stop());
    std::wstring value = TextOf(Display());
    EXPECT_EQ(value.back(), L' ');
    value.pop_back();
    return value;
  }

  void Send(const std::vector<INPUT>& Inputs) {
    SetForegroundWindow(program_.Window());
    ASSERT_EQ(SendInputs(Inputs), Inputs.size());
  }

  RunningProgram program_;
};

TEST_F(Copy, CtrlCPutsTheShownValueWithoutTheBlankOnTheClipboard) {
  ASSERT_NE(program_.Window(), nullptr);
  const std::wstring value = Measure();
  SeededClipboard seeded;
  HWND focused_before = Stop();
  Send(Keys({VK_CONTROL}, 'C'));
  EXPECT_TRUE(ClipboardComesToHold(value)) << "the clipboard holds " << *ClipboardText();
  // Nothing else changed: the display, and the focus stayed on the stop button.
  EXPECT_EQ(TextOf(Display()), value + L" ");
  GUITHREADINFO gui{};
  gui.cbSize = sizeof(gui);
  GetGUIThreadInfo(GetWindowThreadProcessId(program_.Window(), nullptr), &gui);
  EXPECT_EQ(gui.hwndFocus, focused_before);
  EXPECT_EQ(program_.Close(), 0);
}

TEST_F(Copy, TheContextMenusItemCopiesTheSameByMouseAndByKeyboard) {
  ASSERT_NE(program_.Window(), nullptr);
  struct Opening {
    const char* name;
    std::vector<INPUT> inputs;
  };
  const Opening openings[] = {{"right click on the display", RightClick(Display())},
                              {"Shift+F10", Keys({VK_SHIFT}, VK_F10)},
                              {"the Menu key", Keys({}, VK_APPS)}};
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    const std::wstring value = Measure();
    SeededClipboard seeded;
    Send(opening.inputs);
    HWND menu = WaitForMenu(ProcessId());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    Send(Keys({}, 'C'));  // the item's access key
    EXPECT_TRUE(ClipboardComesToHold(value)) << "the clipboard holds " << *ClipboardText();
  }
  EXPECT_EQ(program_.Close(), 0);
}

TEST_F(Copy, BeforeAnyStartTheItemCopiesNothing) {
  ASSERT_NE(program_.Window(), nullptr);
  SeededClipboard seeded;
  Send(RightClick(Display()));
  ASSERT_NE(WaitForMenu(ProcessId()), nullptr) << "no menu opened";
  // Greyed, the item does not take its access key; then Ctrl+C in the window. (Not Enter: in
  // the window it clicks the focused button.)
  std::vector<INPUT> keys = Keys({}, 'C');
  for (const INPUT& input : Keys({}, VK_ESCAPE)) keys.push_back(input);
  Send(keys);
  // A click that comes while the menu is still up only closes it, as on a loaded machine it
  // can: the rest waits for the menu to go.
  DWORD deadline = GetTickCount() + kPatienceMs;
  while (OpenMenuOf(ProcessId()) != nullptr && GetTickCount() < deadline) Sleep(10);
  ASSERT_EQ(OpenMenuOf(ProcessId()), nullptr) << "Escape left the menu open";
  keys = Keys({VK_CONTROL}, 'C');
  // A start clicked after the keys is handled after them: once it shows, they have all been.
  for (const INPUT& input : ClickInputs(MiddleOf(Start()))) keys.push_back(input);
  Send(keys);
  deadline = GetTickCount() + kPatienceMs;
  while (TextOf(Display()) != L"0.000 " && GetTickCount() < deadline) Sleep(10);
  EXPECT_EQ(TextOf(Display()), L"0.000 ");
  EXPECT_EQ(ClipboardText(), kSeed);
  EXPECT_EQ(program_.Close(), 0);
}

// On the copy of the program whose Beep holds as Windows' does: Ctrl+C and a start pressed while
// the tone sounds run after it, in that order, so the stop's value is what is copied.
TEST(CopyDuringTheTone, WaitsForTheToneAndKeepsItsTurn) {
  // The installed program's run has no such copy beside it.
  if (GetEnvironmentVariableW(L"STOPWATCH_BLOCKING_BEEP_EXE", nullptr, 0) == 0)
    GTEST_SKIP() << "STOPWATCH_BLOCKING_BEEP_EXE names no copy whose Beep holds";
  RunningProgram program(L"STOPWATCH_BLOCKING_BEEP_EXE");
  ASSERT_NE(program.Window(), nullptr);
  constexpr DWORD kToneMs = 800, kSlackMs = 50;
  HWND start = program.Child(0), stop = program.Child(1), display = program.Child(2);
  program.Click(start);
  Sleep(20);
  SeededClipboard seeded;
  const DWORD stopped = GetTickCount();
  PostMessageW(stop, BM_CLICK, 0, 0);
  while (TextOf(display) == L"0.000 " && GetTickCount() - stopped < kPatienceMs) Sleep(2);
  std::wstring value = TextOf(display);
  ASSERT_NE(value, L"0.000 ") << "the stop did not show";
  value.pop_back();
  std::vector<INPUT> inputs = Keys({VK_CONTROL}, 'C');
  for (const INPUT& input : ClickInputs(MiddleOf(start))) inputs.push_back(input);
  SetForegroundWindow(program.Window());
  ASSERT_EQ(SendInputs(inputs), inputs.size());
  while (ClipboardText() == kSeed && GetTickCount() - stopped < kPatienceMs) Sleep(2);
  const DWORD copied = GetTickCount();
  EXPECT_EQ(ClipboardText(), value) << "not the stop's value: the copy ran out of turn";
  EXPECT_GE(copied - stopped, kToneMs - kSlackMs) << "the copy ran while the tone sounded";
  while (TextOf(display) != L"0.000 " && GetTickCount() - stopped < kPatienceMs) Sleep(2);
  EXPECT_EQ(TextOf(display), L"0.000 ") << "the start pressed during the tone was lost";
  EXPECT_EQ(ClipboardText(), value);
  EXPECT_EQ(program.Close(), 0);
}

}  // namespace
