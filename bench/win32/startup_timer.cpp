// Times programs from launch to their first visible window, and prints sizes, medians and ratio.
//
// Usage: startup_timer runs program.exe yardstick.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Launch.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// One launch: the milliseconds until a window of the new process is visible, or -1.
double LaunchOnce(const std::wstring& program) {
  PROCESS_INFORMATION process{};
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  if (!launch::Start(program, process)) return -1;
  HWND window = launch::VisibleWindowOf(process.dwProcessId, 30000, 1);
  QueryPerformanceCounter(&end);
  if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
  launch::Finish(process);
  return window != nullptr ? Seconds(start, end) * 1000 : -1;
}

std::wstring FullPath(const wchar_t* path) {
  wchar_t full[MAX_PATH] = {};
  GetFullPathNameW(path, MAX_PATH, full, nullptr);
  return full;
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: startup_timer runs program.exe yardstick.exe\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  const std::wstring programs[2] = {FullPath(argv[2]), FullPath(argv[3])};
  std::vector<double> times[2];
  for (const std::wstring& program : programs) LaunchOnce(program);  // warm the caches
  // Taking turns spreads any drift of the machine over both.
  for (int run = 0; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      const double ms = LaunchOnce(programs[which]);
      if (ms < 0) {
        std::fprintf(stderr, "%ls showed no window\n", programs[which].c_str());
        return 1;
      }
      times[which].push_back(ms);
    }
  }
  const double program_ms = launch::Median(times[0]), yardstick_ms = launch::Median(times[1]);
  std::printf("size of %ls: %lld bytes\n", programs[0].c_str(), FileSize(programs[0]));
  std::printf("launch to visible window, median of %d runs:\n", runs);
  std::printf("  %-60ls %8.1f ms\n", programs[0].c_str(), program_ms);
  std::printf("  %-60ls %8.1f ms\n", programs[1].c_str(), yardstick_ms);
  std::printf("ratio %.2f\n", program_ms / yardstick_ms);
  return 0;
}
