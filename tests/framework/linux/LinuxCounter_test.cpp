// Tests of the counter: a fixed nanosecond rate, never going back, on the boot-time clock.
//
// The test is linked with clock_gettime wrapped (see CMakeLists.txt), so that a case can give
// the clocks times of its own: a machine that has slept, where boot time runs ahead of
// monotonic time. Without that, both clocks are the machine's.
#include <time.h>

#include <gtest/gtest.h>

#include "Framework.h"

extern "C" int __real_clock_gettime(clockid_t clock, timespec* now);

namespace {

// The clocks' times while a case fakes them; the machine's otherwise.
bool faking = false;
timespec fake_boot_time{}, fake_monotonic_time{};

}  // namespace

extern "C" int __wrap_clock_gettime(clockid_t clock, timespec* now) {
  if (!faking || (clock != CLOCK_BOOTTIME && clock != CLOCK_MONOTONIC))
    return __real_clock_gettime(clock, now);
  *now = clock == CLOCK_BOOTTIME ? fake_boot_time : fake_monotonic_time;
  return 0;
}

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

TEST(LinuxCounter, ReadsTheMachinesBootTimeClock) {
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = BootTimeNs();
    const std::int64_t counter = PerformanceCounter();
    const std::int64_t after = BootTimeNs();
    ASSERT_LE(before, counter);
    ASSERT_LE(counter, after);
  }
}

// A machine up for 5000 s, of which it slept 4000: an interval across the sleep must include
// it, as the Windows counter's does, so the counter is boot time and not monotonic time.
TEST(LinuxCounter, KeepsCountingWhileTheMachineSleeps) {
  faking = true;
  fake_monotonic_time = {1000, 250};
  fake_boot_time = {5000, 250};
  const std::int64_t counter = PerformanceCounter();
  faking = false;
  EXPECT_EQ(counter, 5'000'000'000'250);
}

}  // namespace
