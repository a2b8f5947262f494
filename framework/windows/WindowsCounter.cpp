// The high-resolution counter on Windows: the performance counter of kernel32.
#include <windows.h>

#include "System.h"

// Both calls succeed on every Windows since XP, so their flags are not examined.
std::int64_t backend::CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::int64_t backend::CounterTicks() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}
