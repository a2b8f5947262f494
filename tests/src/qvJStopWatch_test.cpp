// Tests of the stopwatch's counter reads and millisecond arithmetic, on a fake counter.
#include "qvJStopWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <limits>

#include "FakeCounter.h"

namespace {

constexpr std::int64_t kTenMegahertz = 10'000'000;
constexpr std::int64_t kOneGigahertz = 1'000'000'000;
constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();

class StopWatchTest : public ::testing::Test {
 protected:
  // At 10 MHz a millisecond is 10'000 ticks, so the counter begins at 500 ms. A start other than
  // zero tells an interval apart from an absolute reading.
  void SetUp() override { fake_counter::Set(kTenMegahertz, 5'000'000); }
  // As a fixture member it outlives every watch that a test body puts on the stack.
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

// Had the first Stop moved the start, the second would give 1000 instead of 2500.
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

// If Time moved the start, the first Stop would give 200 and the second 0.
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

// Exactly 3 also rules out a read during construction.
TEST_F(StopWatchTest, EachOperationReadsTheCounterOnce) {
  TqvJStopWatch watch(&owner);
  watch.Start();
  watch.Stop();
  watch.Time();
  EXPECT_EQ(fake_counter::Reads(), 3);
}

// At the new 1 GHz rate the same 625'000 ticks would be only 0.625 ms.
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
// Each expected value is Ticks * 1000 / Frequency rounded once to the 64-bit significand,
// to nearest, ties to even, worked out by exact rational arithmetic apart from the code: the
// one value within half an ulp of the quotient, or on a tie the even one. A second rounding
// (dividing before multiplying, or the sum of separately rounded parts) lands an ulp away.
struct Conversion {
  const char* name;
  std::int64_t frequency;
  std::int64_t ticks;
  long double expected;
};

class ConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, IsTheExactQuotientRoundedOnce) {
  const Conversion& c = GetParam();
  fake_counter::Set(c.frequency, c.ticks);
  TqvJStopWatch watch(nullptr);
  const long double result = watch.Time();
  EXPECT_EQ(result, c.expected) << std::hexfloat << result << " instead of " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ConversionTest,
    ::testing::Values(
        Conversion{"TenMegahertz", kTenMegahertz, 625'000, 62.5L},
        // Each of these comes out an ulp off when the ticks are divided by the frequency before
        // they are multiplied by 1000, or multiplied by a rounded 1000 / frequency.
        Conversion{"FiveTicksAtTenMegahertz", kTenMegahertz, 5, 0x8.3126e978d4fdf3bp-14L},
        Conversion{"OneNanosecond", kOneGigahertz, 1, 0x8.637bd05af6c69b6p-23L},
        Conversion{"ThreeNanoseconds", kOneGigahertz, 3, 0xc.9539b8887229e9p-22L},
        Conversion{"ThreeGigahertz", 3'000'000'000, 1, 0xb.2f4fc0794908cf2p-25L},
        Conversion{"FiveTicksAtThreeGigahertz", 3'000'000'000, 5, 0xd.fb23b0979b4b02fp-23L},
        // An HPET's frequency, where dividing by a rounded frequency / 1000 is an ulp off too.
        Conversion{"SevenTicksOfAnHpet", 14'318'180, 7, 0x8.028c839218a373ap-14L},
        // The largest count whose product with 1000 still fits: exact integer arithmetic.
        Conversion{"LastExactCount", 1000, kMaxTicks / 1000,
                   static_cast<long double>(kMaxTicks / 1000)},
        // One past it: the product would overflow, the value must not.
        Conversion{"FirstCountPastTheProduct", 1000, kMaxTicks / 1000 + 1,
                   static_cast<long double>(kMaxTicks / 1000 + 1)},
        // About 292 years of uptime at 1 GHz: 9223372036854.775807 ms.
        Conversion{"CounterNearTwoToTheSixtyThree", kOneGigahertz, kMaxTicks,
                   0x8.637bd05af6c69b5p+40L},
        // 107 days of uptime at 1 GHz: 9'244'800'000 ms.
        Conversion{"HundredSevenDaysAtOneGigahertz", kOneGigahertz, 9'244'800'000'000'000,
                   9'244'800'000.0L},
        // Past the product, at large frequencies, where the whole seconds and the rest, each
        // converted and rounded, then added and rounded again, come out an ulp off.
        Conversion{"PastTheProductNearTheCountersEnd", 123'456'789'012'345, kMaxTicks - 8456,
                   0x8.e7f28457813bf6fp+23L},
        Conversion{"JustPastTheProduct", 123'456'789'012'345, kMaxTicks / 1000 + 70,
                   0x9.1eaa836c098a4f9p+13L},
        Conversion{"PastTheProductNearTheFrequency", kMaxTicks, kMaxTicks - 10,
                   0xf.9ffffffffffffecp+6L},
        // Products of 73 bits, exactly halfway between two long doubles: to the even one, up
        // and down.
        Conversion{"TieRoundsUpToEven", 1, kMaxTicks - 31, 0xf.9ffffffffffffc2p+69L},
        Conversion{"TieRoundsDownToEven", 1, kMaxTicks - 95, 0xf.9ffffffffffff44p+69L},
        // Negative counts mirror positive ones, the most negative among them.
        Conversion{"NegativeTie", 1, -(kMaxTicks - 31), -0xf.9ffffffffffffc2p+69L},
        Conversion{"MostNegativeCount", 3, kMinTicks, -0xa.6aaaaaaaaaaaaabp+68L},
        Conversion{"MostNegativeCountNearTheFrequency", kMaxTicks, kMinTicks,
                   -0xf.a00000000000002p+6L}),
    [](const ::testing::TestParamInfo<Conversion>& param) { return param.param.name; });

// The advance stops 500'000'000 ticks short of the maximum, so the counter itself does not
// overflow.
TEST_F(StopWatchTest, ElapsedTimeStaysRightWhenTheCounterIsNearItsEnd) {
  fake_counter::Set(kOneGigahertz, kMaxTicks - 2'000'000'000);
  TqvJStopWatch watch(&owner);
  watch.Start();
  fake_counter::Advance(1'500'000'000);
  EXPECT_EQ(watch.Stop(), 1500.0L);
}

}  // namespace
