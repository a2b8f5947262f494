// End-to-end tests of the window while the tone sounds, on a copy of the program whose Beep holds
// its caller for the tone as Windows' does: screen readers are answered and the display repaints
// at once, and what the user does meanwhile runs after the tone, in order.
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "support/win32/UserInput.h"
#include "support/win32/WindowQueries.h"

namespace {

using e2e::RunningProgram;

constexpr DWORD kToneMs = 800;
// Sleep and the tick count are exact to a few milliseconds under Wine; a lower bound on a time
// the tone sets is checked with this much room.
constexpr DWORD kSlackMs = 50;
// The tone begins after the stop's click and after its value is shown, and lasts at least this
// long past either.
// What the program answers only once the tone has ended comes no earlier, where a loaded
// machine's answer comes within tens of milliseconds: what comes before this is answered while
// the tone sounds.
constexpr DWORD kWhileTheToneSoundsMs = kToneMs - kSlackMs;

constexpr wchar_t kZero[] = L"0.000 ";

// A copy of the program whose tone holds the thread that sounds it.
class HoldingProgram : public RunningProgram {
 public:
  HoldingProgram() : RunningProgram(L"STOPWATCH_BLOCKING_BEEP_EXE") {}
  HWND Start() const { return Child(0); }
  HWND Stop() const { return Child(1); }
  HWND Display() const { return Child(2); }
};

// The window's text, the milliseconds until it came and the tick count then.
struct Answer {
  std::wstring text;
  DWORD ms;
  DWORD at;
};

Answer AskText(HWND Window) {
  const DWORD asked = GetTickCount();
  std::wstring text = TextOf(Window);
  const DWORD at = GetTickCount();
  return {text, at - asked, at};
}

// The accessible name, as a screen reader reads it over MSAA, and the time it took.
Answer AskAccessibleName(HWND Window) {
  const DWORD asked = GetTickCount();
  std::wstring name = AccessibleNameOf(Window);
  const DWORD at = GetTickCount();
  return {name, at - asked, at};
}

// Waits until the display shows something else than Shown; returns the tick count then, or 0.
DWORD WaitForChange(HWND Display, const std::wstring& Shown) {
  const DWORD deadline = GetTickCount() + 10000;
  while (GetTickCount() < deadline) {
    if (TextOf(Display) != Shown) return GetTickCount();
    Sleep(5);
  }
  ADD_FAILURE() << "the display kept showing \"" << Shown << "\"";
  return 0;
}

// Starts timing, then clicks stop as automation does, without waiting for the click, and
// returns once the display shows the stop's value: the tone then sounds.
DWORD SoundTheTone(const HoldingProgram& Program) {
  Program.Click(Program.Start());
  EXPECT_EQ(TextOf(Program.Display()), kZero);
  Sleep(20);  // a value other than 0.000
  PostMessageW(Program.Stop(), BM_CLICK, 0, 0);
  return WaitForChange(Program.Display(), kZero);
}

// Clicks start, which is answered at once while a tone sounds, but shows 0.000 only once the
// tone has ended; returns the tick count then, or 0.
DWORD WaitForTheTone(const HoldingProgram& Program) {
  const std::wstring shown = TextOf(Program.Display());
  Program.Click(Program.Start());
  EXPECT_EQ(TextOf(Program.Display()), shown) << "the start ran while the tone sounded";
  const DWORD restarted = WaitForChange(Program.Display(), shown);
  EXPECT_EQ(TextOf(Program.Display()), kZero);
  return restarted;
}

class ToneHold : public ::testing::Test {
 protected:
  void SetUp() override { com_ = SUCCEEDED(CoInitialize(nullptr)); }
  void TearDown() override {
    if (com_) CoUninitialize();
  }

 private:
  bool com_ = false;
};

// From the stop click on, a reader asks for the display's text and its accessible name every
// 30 ms while the tone sounds; each answer comes before the tone ends and reads the value shown.
// A start clicked meanwhile waits for the tone's end: the tone did hold the program all along.
TEST_F(ToneHold, ScreenReadersAreAnsweredWhileTheToneSounds) {
  HoldingProgram program;
  ASSERT_NE(program.Window(), nullptr);
  program.Click(program.Start());
  Sleep(20);
  const DWORD clicked = GetTickCount();
  PostMessageW(program.Stop(), BM_CLICK, 0, 0);
  std::vector<DWORD> text_ms, name_ms;
  std::wstring shown;
  for (DWORD ask = 0; ask <= kToneMs * 3 / 4; ask += 30) {
    const DWORD now = GetTickCount() - clicked;
    if (now < ask) Sleep(ask - now);
    const Answer text = AskText(program.Display());
    const Answer name = AskAccessibleName(program.Display());
    // On a loaded machine the posted stop may run between the two questions: the name then
    // reads the value the display shows after them.
    const std::wstring after = TextOf(program.Display());
    SCOPED_TRACE(testing::Message() << "asked " << ask << " ms after the click");
    EXPECT_LT(text.at - clicked, kWhileTheToneSoundsMs) << "the display's text";
    EXPECT_LT(name.at - clicked, kWhileTheToneSoundsMs) << "its accessible name";
    EXPECT_TRUE(name.text == text.text || name.text == after)
        << "the name \"" << name.text << "\" is neither \"" << text.text << "\" nor \"" << after
        << "\"";
    text_ms.push_back(text.ms);
    name_ms.push_back(name.ms);
    shown = text.text;
  }
  EXPECT_NE(shown, kZero) << "the stop was not shown while the tone sounded";

  EXPECT_GE(WaitForTheTone(program) - clicked, kToneMs - kSlackMs)
      << "the tone did not hold the program";

  std::printf("%zu questions during the tone: text answered in at most %lu ms, name in %lu ms\n",
              text_ms.size(), *std::max_element(text_ms.begin(), text_ms.end()),
              *std::max_element(name_ms.begin(), name_ms.end()));
  EXPECT_EQ(program.Close(), 0);
}

// Uncovered or restored while the tone sounds, the display is painted again before it ends.
TEST_F(ToneHold, TheDisplayRepaintsWhileTheToneSounds) {
  HoldingProgram program;
  ASSERT_NE(program.Window(), nullptr);
  program.Click(program.Start());
  const DWORD clicked = GetTickCount();
  PostMessageW(program.Stop(), BM_CLICK, 0, 0);
  Sleep(kToneMs / 4);
  const DWORD invalidated = GetTickCount();
  InvalidateRect(program.Display(), nullptr, FALSE);
  while (GetUpdateRect(program.Display(), nullptr, FALSE) && GetTickCount() - invalidated < 5000)
    Sleep(1);
  const DWORD repainted = GetTickCount();
  EXPECT_LT(repainted - clicked, kWhileTheToneSoundsMs)
      << "the display was repainted only once the tone ended";
  EXPECT_GE(WaitForTheTone(program) - clicked, kToneMs - kSlackMs)
      << "the tone did not hold the program";
  std::printf("repainted %lu ms after it was invalidated, %lu ms into the tone\n",
              repainted - invalidated, repainted - clicked);
  EXPECT_EQ(program.Close(), 0);
}

// During the tone the user clicks start, presses Tab (to the stop button) and Space (a stop),
// and closes the window with Alt+F4. While the tone lasts none of it has run; after it they run
// in that order: the stop measures from the new start, so it shows less than a tone's length,
// and sounds the next tone, after which the window closes.
TEST_F(ToneHold, ClicksKeysAndACloseDuringTheToneRunAfterItInOrder) {
  HoldingProgram program;
  ASSERT_NE(program.Window(), nullptr);
  const DWORD first_shown = SoundTheTone(program);
  ASSERT_NE(first_shown, 0u);
  const std::wstring first = TextOf(program.Display());
  constexpr DWORD kDown = 0, kUp = KEYEVENTF_KEYUP;
  const std::vector<INPUT> click = ClickInputs(MiddleOf(program.Start()));
  const std::vector<INPUT> keys{KeyInput(VK_TAB, kDown),   KeyInput(VK_TAB, kUp),
                                KeyInput(VK_SPACE, kDown), KeyInput(VK_SPACE, kUp),
                                KeyInput(VK_MENU, kDown),  KeyInput(VK_F4, kDown),
                                KeyInput(VK_F4, kUp),      KeyInput(VK_MENU, kUp)};
  ASSERT_EQ(SendInputs(click), click.size());
  // Sent in the same go as the pointer's move, the keys once lost the Alt of Alt+F4 under Wine,
  // and the window did not close; sent a moment later, they keep it.
  Sleep(50);
  ASSERT_EQ(SendInputs(keys), keys.size());

  Sleep(kToneMs / 2);
  const Answer midway = AskText(program.Display());
  EXPECT_EQ(midway.text, first) << "the input ran while the tone sounded";
  EXPECT_LT(midway.at - first_shown, kWhileTheToneSoundsMs) << "answered only once the tone ended";

  // What the display shows next, 0.000 from the start (perhaps too briefly to be seen) and then
  // the stop's value; the close waits for the stop's tone.
  std::wstring second = first;
  DWORD second_shown = 0;
  const DWORD deadline = GetTickCount() + 10000;
  while ((second == first || second == kZero) && GetTickCount() < deadline) {
    Sleep(2);
    second = TextOf(program.Display());
    second_shown = GetTickCount();
  }
  EXPECT_GE(second_shown - first_shown, kToneMs - kSlackMs)
      << "the input ran before the tone ended";
  const double seconds = std::wcstod(second.c_str(), nullptr);
  EXPECT_GT(seconds, 0.0) << "no stop after the start: \"" << second << "\"";
  EXPECT_LT(seconds, kToneMs / 1000.0) << "the stop did not measure from the start made meanwhile";
  EXPECT_EQ(program.ExitCode(), 0);
  const DWORD closed = GetTickCount();
  EXPECT_GE(closed - second_shown, kToneMs - kSlackMs) << "the close came before the next tone";
  std::printf("shown \"%ls\", then \"%ls\" %lu ms later, closed %lu ms after that\n", first.c_str(),
              second.c_str(), second_shown - first_shown, closed - second_shown);
}

}  // namespace
