// Tests of the counter: a fixed nanosecond rate, never going back, on the boot-time clock.
#include <time.h>

#include <gtest/gtest.h>

#include "Framework.h"

namespace {

std::int64_t BootTimeNs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TEST(LinuxCounter, CountsNanoseconds) { EXPECT_EQ(PerformanceFrequency(), 1'000'000'000); }

TEST(LinuxCounter, NeverDecreases) {
  std::int64_t previous = PerformanceCounter();
  for (int i = 0; i < 1'000'000; ++i) {
    const std::int64_t current = PerformanceCounter();
    ASSERT_GE(current, previous) << "at read " << i;
    previous = current;
  }
}

// Also tells the boot-time clock from the monotonic one on a machine that has been suspended,
// where the two differ by the time spent asleep.
TEST(LinuxCounter, ReadsTheBootTimeClock) {
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = BootTimeNs();
    const std::int64_t counter = PerformanceCounter();
    const std::int64_t after = BootTimeNs();
    ASSERT_LE(before, counter);
    ASSERT_LE(counter, after);
  }
}

}  // namespace
