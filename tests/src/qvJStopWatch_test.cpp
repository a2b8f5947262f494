// Tests of the stopwatch's counter reads and millisecond arithmetic, on a fake counter.
#include "qvJStopWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "FakeCounter.h"

namespace {

constexpr std::int64_t kTenMegahertz = 10'000'000;
constexpr std::int64_t kOneGigahertz = 1'000'000'000;
constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();

class StopWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_counter::Set(kTenMegahertz, 5'000'000); }
  TComponent owner{nullptr};
};

TEST_F(StopWatchTest, StopMeasuresFromStartExactly) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(625'000);
  EXPECT_EQ(watch.Stop(), 62.5L);  // exact: 625'000'000 / 10'000'000
}

TEST_F(StopWatchTest, StopWithoutTicksIsExactlyZero) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  EXPECT_EQ(watch.Stop(), 0.0L);
}

TEST_F(StopWatchTest, EveryStopMeasuresFromTheSameStart) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(15'000'000);
  const long double first = watch.Stop();
  fake_counter::Advance(10'000'000);
  const long double second = watch.Stop();
  EXPECT_EQ(first, 1500.0L);
  EXPECT_EQ(second, 2500.0L);
}

TEST_F(StopWatchTest, SecondStartRestartsTheInterval) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(30'000'000);
  watch.Start();
  fake_counter::Advance(5'000'000);
  EXPECT_EQ(watch.Stop(), 500.0L);
}

TEST_F(StopWatchTest, StopOnAFreshInstanceMeasuresFromTheCounterOrigin) {
  TqvJStopWatch watch(&owner);
  fake_counter::SetTicks(12'345'678);
  EXPECT_EQ(watch.Stop(), 1234.5678L);
}

TEST_F(StopWatchTest, TimeLeavesTheIntervalAlone) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(2'000'000);
  EXPECT_EQ(watch.Time(), 700.0L);  // the counter's absolute value: 7'000'000 ticks
  fake_counter::Advance(2'000'000);
  EXPECT_EQ(watch.Stop(), 400.0L);
  fake_counter::Advance(1'000'000);
  watch.Time();
  EXPECT_EQ(watch.Stop(), 500.0L);
}

TEST_F(StopWatchTest, StartReturnsTheCounterInMilliseconds) {
  TqvJStopWatch watch(&owner);
  EXPECT_EQ(watch.Start(), 500.0L);
}

TEST_F(StopWatchTest, EachOperationReadsTheCounterOnce) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  watch.Stop();
  watch.Time();
  EXPECT_EQ(fake_counter::Reads(), 3);
}

TEST_F(StopWatchTest, FrequencyIsFixedAtConstruction) {
  TqvJStopWatch watch(&owner);
  fake_counter::Set(kOneGigahertz, 0);
  watch.Start();
  fake_counter::Advance(625'000);
  EXPECT_EQ(watch.Stop(), 62.5L);  // still 10 MHz
}

// A stopwatch that records its destruction, so that a test sees who destroyed it.
class RecordedStopWatch : public TqvJStopWatch {
 public:
  RecordedStopWatch(TComponent* owner, bool& destroyed)
      : TqvJStopWatch(owner), destroyed_(destroyed) {}
  ~RecordedStopWatch() override { destroyed_ = true; }
  RecordedStopWatch(const RecordedStopWatch&) = delete;
  RecordedStopWatch& operator=(const RecordedStopWatch&) = delete;

 private:
  bool& destroyed_;
};

TEST_F(StopWatchTest, OwnerDestroysTheStopWatch) {
  bool destroyed = false;
  auto* owner_on_heap = new TComponent(nullptr);
  auto* watch = new RecordedStopWatch(owner_on_heap, destroyed);
  ASSERT_EQ(owner_on_heap->ComponentCount(), 1);
  EXPECT_EQ(owner_on_heap->Components(0), watch);
  EXPECT_FALSE(destroyed);
  delete owner_on_heap;
  EXPECT_TRUE(destroyed);
}

// Conversions of a counter value, through Time, which converts the counter's absolute value.
struct Conversion {
  const char* name;
  std::int64_t frequency;
  std::int64_t ticks;
  long double expected;
  long double tolerance;
};

class ConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, MatchesTheExactQuotient) {
  const Conversion& c = GetParam();
  fake_counter::Set(c.frequency, c.ticks);
  TqvJStopWatch watch(nullptr);
  const long double result = watch.Time();
  if (c.tolerance == 0) {
    EXPECT_EQ(result, c.expected);
  } else {
    EXPECT_LE(std::fabs(result - c.expected), c.tolerance) << static_cast<double>(result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ConversionTest,
    ::testing::Values(
        Conversion{"TenMegahertz", kTenMegahertz, 625'000, 62.5L, 0},
        Conversion{"OneNanosecond", kOneGigahertz, 1, 1e-6L, 1e-24L},
        Conversion{"ThreeGigahertz", 3'000'000'000, 1, 1.0L / 3'000'000, 1e-24L},
        // The largest count whose product with 1000 still fits: exact integer arithmetic.
        Conversion{"LastExactCount", 1000, kMaxTicks / 1000,
                   static_cast<long double>(kMaxTicks / 1000), 0},
        // One past it: the product would overflow, the value must not.
        Conversion{"FirstCountPastTheProduct", 1000, kMaxTicks / 1000 + 1,
                   static_cast<long double>(kMaxTicks / 1000 + 1), 0},
        // About 292 years of uptime at 1 GHz: 9223372036854.775807 ms.
        Conversion{"CounterNearTwoToTheSixtyThree", kOneGigahertz, kMaxTicks, 9223372036854.775807L,
                   2e-6L},
        // 107 days of uptime at 1 GHz, where a 64-bit product first overflows.
        Conversion{"HundredSevenDaysAtOneGigahertz", kOneGigahertz, 9'244'800'000'000'000,
                   9'244'800'000.0L, 0}),
    [](const ::testing::TestParamInfo<Conversion>& param) { return param.param.name; });

TEST_F(StopWatchTest, ElapsedTimeStaysRightWhenTheCounterIsNearItsEnd) {
  fake_counter::Set(kOneGigahertz, kMaxTicks - 2'000'000'000);
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(1'500'000'000);
  EXPECT_EQ(watch.Stop(), 1500.0L);
}

}  // namespace
