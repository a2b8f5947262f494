// The executable under test, started as a process of its own and driven by window messages.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A path the test run hands over in an environment variable.
std::wstring PathFromEnvironment(const wchar_t* Name);

// UTF-8 text, as the tests write it, in the window system's UTF-16.
std::wstring Widened(const char* Text);

// Starts the program and waits for its main window, found by its caption. The process is
// ended when this goes, if it has not ended by then.
class RunningProgram {
 public:
  // The program whose path the environment variable gives: the one under test, or a copy.
  explicit RunningProgram(const wchar_t* PathVariable = L"STOPWATCH_EXE");
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  HWND Window() const { return window_; }
  HWND Child(int Index) const;  // in Z-order, which is the tab order
  // Clicks a button as automation does (BM_CLICK); returns once the click has been handled.
  void Click(HWND Button) const;
  // Closes the main window with WM_CLOSE and returns the process's exit code, or -1 when it
  // does not end.
  long Close();
  // Waits for the process to end by itself and returns its exit code, or -1 when it does not.
  long ExitCode();
  // Waits until the program's window thread waits for input again, what it drew and asked of
  // the X server sent; false where it does not within patience. Under Wine this holds at every
  // call, the process being idle only while that thread waits; Windows answers at once after
  // the first wait.
  bool WaitUntilIdle() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

}  // namespace e2e
