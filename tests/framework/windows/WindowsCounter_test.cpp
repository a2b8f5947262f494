// Tests of the counter on Windows: kernel32's performance counter, as the program reads it.
#include <windows.h>

#include <gtest/gtest.h>

#include "System.h"

namespace {

TEST(WindowsCounter, GivesThePerformanceCountersFrequency) {
  LARGE_INTEGER frequency;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_GT(PerformanceFrequency(), 0);
  // The frequency must be passed through unscaled, so it is compared with the system's own figure
  // and not only checked for being positive.
  EXPECT_EQ(PerformanceFrequency(), frequency.QuadPart);
}

TEST(WindowsCounter, ReadsThePerformanceCounterAndNeverDecreases) {
  std::int64_t previous = PerformanceCounter();
  for (int i = 0; i < 100'000; ++i) {
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    const std::int64_t counter = PerformanceCounter();
    QueryPerformanceCounter(&after);
    // Direct reads on either side bracket the value, so a scaled, offset or cached count would
    // fall outside them.
    ASSERT_LE(before.QuadPart, counter) << "at read " << i;
    ASSERT_LE(counter, after.QuadPart) << "at read " << i;
    ASSERT_GE(counter, previous) << "at read " << i;
    previous = counter;
  }
}

}  // namespace
