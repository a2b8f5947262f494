// Starting the executable under test, finding its window and driving it with messages.
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include "MainWindowLayout.h"

namespace e2e {
namespace {

// Drives the program from outside, through its process handle and its window handles. The
// constructor fills process_ first and window_ after it; a failure on the way is recorded as a
// test failure and leaves window_ null, so a test checks Window() before it goes on. Waits are
// bounded by this patience, each on its own: the constructor may spend it twice, once on idleness
// and once on the window.
constexpr DWORD kPatienceMs = 20000;

}  // namespace

std::wstring Widened(const char* Text) {
  // With -1 the length counts the terminator: "abc" gives 4, cut back to 3 below. Invalid UTF-8
  // gives 0, and so an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));  // without the terminator
  return wide;
}

std::wstring PathFromEnvironment(const wchar_t* Name) {
  wchar_t value[MAX_PATH] = {};
  if (GetEnvironmentVariableW(Name, value, MAX_PATH) == 0) return {};
  // Under Wine the build hands over Unix paths; the full path puts them on their drive.
  wchar_t full[MAX_PATH] = {};
  GetFullPathNameW(value, MAX_PATH, full, nullptr);
  return full;
}

RunningProgram::RunningProgram(const wchar_t* PathVariable) {
  const std::wstring program = PathFromEnvironment(PathVariable);
  if (program.empty()) {
    ADD_FAILURE() << PathVariable << " does not name the program to test";
    return;
  }
  // Quoted so that a path with blanks stays one argument; CreateProcessW may write to this buffer,
  // so it must not be constant.
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process_)) {
    ADD_FAILURE() << "the program could not be started, error " << GetLastError();
    return;
  }
  WaitForInputIdle(process_.hProcess, kPatienceMs);
  const DWORD deadline = GetTickCount() + kPatienceMs;
  const std::wstring caption = Widened(main_window::kTitle);
  while (window_ == nullptr && GetTickCount() < deadline) {
    for (HWND found = FindWindowExW(nullptr, nullptr, nullptr, caption.c_str()); found != nullptr;
         found = FindWindowExW(nullptr, found, nullptr, caption.c_str())) {
      DWORD owner = 0;
      GetWindowThreadProcessId(found, &owner);
      // Another process may show the same caption, so the owner decides, and a window still hidden
      // is looked for again.
      if (owner == process_.dwProcessId && IsWindowVisible(found)) window_ = found;
    }
    if (window_ == nullptr) Sleep(20);
  }
  if (window_ == nullptr) ADD_FAILURE() << "no visible window with the caption appeared";
}

RunningProgram::~RunningProgram() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 255);
    // TerminateProcess returns before the process has ended.
    WaitForSingleObject(process_.hProcess, kPatienceMs);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND RunningProgram::Child(int Index) const {
  HWND child = GetWindow(window_, GW_CHILD);
  // Child(2) takes two steps from the first child; an index past the last gives null.
  for (int i = 0; i < Index && child != nullptr; ++i) child = GetWindow(child, GW_HWNDNEXT);
  return child;
}

void RunningProgram::Click(HWND Button) const {
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(Button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &result), 0)
      << "the click was not handled";
}

long RunningProgram::Close() {
  // Posted, so that the waiting is left to ExitCode, which has a time limit.
  PostMessageW(window_, WM_CLOSE, 0, 0);
  return ExitCode();
}

bool RunningProgram::WaitUntilIdle() const {
  return WaitForInputIdle(process_.hProcess, kPatienceMs) == 0;
}

long RunningProgram::ExitCode() {
  if (WaitForSingleObject(process_.hProcess, kPatienceMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<long>(code);
}

}  // namespace e2e
