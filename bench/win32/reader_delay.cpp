// Times a screen reader's questions to the program while its tone sounds: from another process,
// at the stop click and every 30 ms after it until the tone has ended, the display's text
// (WM_GETTEXT), its accessible name (MSAA) and a plain round trip to the window (WM_NULL).
//
// Usage: reader_delay runs program.exe, where the program's Beep holds its caller for the tone
// as Windows' does (Wine's returns at once, and there would be no tone to wait out).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Launch.h"
#include "support/win32/WindowQueries.h"

namespace {

constexpr DWORD kToneMs = 800;
constexpr double kEveryMs = 30;
constexpr double kGoalMs = 100;

double Now() {
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000 / static_cast<double>(frequency.QuadPart);
}

HWND Child(HWND window, int index) {
  HWND child = GetWindow(window, GW_CHILD);
  for (int i = 0; i < index && child != nullptr; ++i) child = GetWindow(child, GW_HWNDNEXT);
  return child;
}

// The three questions, each timed in milliseconds.
using Question = double (*)(HWND display, HWND window);

// Asked as the tests ask (WindowQueries.h).
double AskText(HWND display, HWND /*window*/) {
  const double asked = Now();
  TextOf(display);
  return Now() - asked;
}

double AskName(HWND display, HWND /*window*/) {
  const double asked = Now();
  AccessibleNameOf(display);
  return Now() - asked;
}

double AskNothing(HWND /*display*/, HWND window) {
  DWORD_PTR result = 0;
  const double asked = Now();
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  return Now() - asked;
}

// One launch, one kind of question asked at the stop click and every 30 ms after it until the
// tone has ended: the longest wait for an answer, or -1 where the program showed no window.
double RunOnce(const std::wstring& program, Question ask) {
  PROCESS_INFORMATION process{};
  if (!launch::Start(program, process)) return -1;
  WaitForInputIdle(process.hProcess, 10000);
  HWND window = launch::VisibleWindowOf(process.dwProcessId, 20000, 5);
  double longest = -1;
  if (window != nullptr) {
    HWND start = Child(window, 0), stop = Child(window, 1), display = Child(window, 2);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(start, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
    Sleep(50);
    const double clicked = Now();
    PostMessageW(stop, BM_CLICK, 0, 0);
    longest = 0;
    for (int asked = 0; Now() - clicked < kToneMs; ++asked) {
      const double wait = clicked + asked * kEveryMs - Now();
      if (wait > 0) Sleep(static_cast<DWORD>(wait));
      longest = std::max(longest, ask(display, window));
    }
    Sleep(kToneMs);  // the tone's end, before the window is closed
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  launch::Finish(process);
  return longest;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: reader_delay runs program.exe\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  wchar_t program[MAX_PATH] = {};
  GetFullPathNameW(argv[2], MAX_PATH, program, nullptr);
  CoInitialize(nullptr);
  const struct {
    const char* name;
    Question ask;
  } questions[] = {{"WM_GETTEXT to the display", AskText},
                   {"the MSAA name (get_accName)", AskName},
                   {"WM_NULL to the window", AskNothing}};
  std::printf(
      "the longest wait of a reader's questions from another process, asked at the stop "
      "click and every %.0f ms while the tone sounds, medians of %d runs:\n",
      kEveryMs, runs);
  for (const auto& question : questions) {
    std::vector<double> longest;
    for (int i = 0; i < runs; ++i) {
      const double ms = RunOnce(program, question.ask);
      if (ms < 0) {
        std::fprintf(stderr, "%ls showed no window\n", program);
        return 1;
      }
      longest.push_back(ms);
    }
    std::printf("  %-32s %8.1f ms\n", question.name, launch::Median(longest));
  }
  CoUninitialize();
  std::printf("goal: every answer within %.0f ms\n", kGoalMs);
  return 0;
}
