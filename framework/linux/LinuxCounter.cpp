// The high-resolution counter on Linux: the boot-time clock, in nanoseconds.
#include <time.h>

#include "System.h"

std::int64_t backend::CounterFrequency() { return 1'000'000'000; }

// CLOCK_BOOTTIME rather than CLOCK_MONOTONIC: it keeps counting while the machine is suspended,
// as the Windows counter does, so an interval that spans a laptop's sleep comes out as the time
// that really passed.
std::int64_t backend::CounterTicks() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
