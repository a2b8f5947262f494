// The stopwatch's counter reads and its tick-to-millisecond arithmetic.
#include "qvJStopWatch.h"

#include <cmath>

TqvJStopWatch::TqvJStopWatch(TComponent* AOwner)
    : TComponent(AOwner), FFrequency(PerformanceFrequency()) {}

TqvJStopWatch::~TqvJStopWatch() = default;

long double TqvJStopWatch::Start() {
  FStart = PerformanceCounter();
  return TicksToMilliseconds(FStart);
}

long double TqvJStopWatch::Stop() {
  FStop = PerformanceCounter();
  // Two's complement subtraction, as signed 64-bit arithmetic gives it, without the undefined
  // behaviour of a signed overflow.
  const auto elapsed = static_cast<std::int64_t>(static_cast<std::uint64_t>(FStop) -
                                                 static_cast<std::uint64_t>(FStart));
  return TicksToMilliseconds(elapsed);
}

long double TqvJStopWatch::Time() {
  const std::int64_t now = PerformanceCounter();
  return TicksToMilliseconds(now);
}

namespace {

// Numerator / Divisor rounded once to the nearest long double, ties to even, for a numerator of
// up to 128 bits (High, Low) and a divisor below 2^63: long division, bit by bit, until the
// quotient has its 64 significant bits and the bit after them; the remainder left then says
// whether anything lies beyond. The quotient must be at least 1.
long double RoundedQuotient(std::uint64_t High, std::uint64_t Low, std::uint64_t Divisor) {
  constexpr int kSignificandBits = std::numeric_limits<long double>::digits;
  std::uint64_t remainder = 0;  // below Divisor, so twice it plus one still fits
  std::uint64_t significand = 0;
  int taken = 0;     // significant bits of the quotient in the significand
  int exponent = 0;  // the power of two of the significand's last bit
  bool round_bit = false;
  for (int bit = 127; taken <= kSignificandBits; --bit) {
    const std::uint64_t next = bit >= 64 ? High >> (bit - 64) & 1 : (bit >= 0 ? Low >> bit & 1 : 0);
    remainder = remainder << 1 | next;
    const bool one = remainder >= Divisor;
    if (one) remainder -= Divisor;
    if (taken == 0 && !one) continue;
    if (taken == kSignificandBits) {
      round_bit = one;
    } else {
      significand = significand << 1 | (one ? 1 : 0);
      exponent = bit;
    }
    ++taken;
  }
  const bool sticky = remainder != 0;
  long double result = static_cast<long double>(significand);        // 64 bits: exact
  if (round_bit && (sticky || (significand & 1) != 0)) result += 1;  // exact: at most 2^64
  return std::ldexp(result, exponent);
}

}  // namespace

long double TqvJStopWatch::TicksToMilliseconds(std::int64_t Ticks) const {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000;
  if (Ticks <= kLimit && Ticks >= -kLimit) {
    // Whole milliseconds times the ticks in exact integer arithmetic first, then one division.
    return static_cast<long double>(Ticks * 1000) / static_cast<long double>(FFrequency);
  }
  // Ticks * 1000 would overflow 64 bits: the product in two 64-bit halves, from the halves of
  // the ticks' magnitude, and then one division that rounds once, as the one above does.
  const std::uint64_t magnitude =
      Ticks < 0 ? 0 - static_cast<std::uint64_t>(Ticks) : static_cast<std::uint64_t>(Ticks);
  const std::uint64_t low_part = (magnitude & 0xFFFF'FFFFu) * 1000;  // below 2^42
  const std::uint64_t high_part = (magnitude >> 32) * 1000;          // below 2^41
  const std::uint64_t low = low_part + (high_part << 32);
  const std::uint64_t high = (high_part >> 32) + (low < low_part ? 1 : 0);
  const long double result = RoundedQuotient(high, low, static_cast<std::uint64_t>(FFrequency));
  return Ticks < 0 ? -result : result;
}
