// Starting a program of the benchmarks, waiting for its window and ending it: shared by the
// Windows benchmarks.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace launch {

// Starts the program with no arguments; false where it cannot be started.
inline bool Start(const std::wstring& Program, PROCESS_INFORMATION& Process) {
  std::wstring command_line = L"\"" + Program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(Program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &Process) != FALSE;
}

struct WindowSearch {
  DWORD process;
  HWND found;
};

inline BOOL CALLBACK FindVisible(HWND Window, LPARAM Searching) {
  auto* search = reinterpret_cast<WindowSearch*>(Searching);
  DWORD owner = 0;
  GetWindowThreadProcessId(Window, &owner);
  if (owner != search->process || !IsWindowVisible(Window)) return TRUE;
  search->found = Window;
  return FALSE;
}

// The first visible top-level window of the process, looked for every PollMs for at most
// PatienceMs; null where none appeared.
inline HWND VisibleWindowOf(DWORD ProcessId, DWORD PatienceMs, DWORD PollMs) {
  WindowSearch search{ProcessId, nullptr};
  const DWORD deadline = GetTickCount() + PatienceMs;
  while (search.found == nullptr && GetTickCount() < deadline) {
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(PollMs);
  }
  return search.found;
}

// Waits for the process to end, after its window was asked to close, and ends it where it does
// not; then lets go of it.
inline void Finish(PROCESS_INFORMATION& Process) {
  if (WaitForSingleObject(Process.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(Process.hProcess, 1);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
}

inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t middle = Values.size() / 2;
  return Values.size() % 2 != 0 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

}  // namespace launch
