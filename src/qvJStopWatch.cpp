// The stopwatch's counter reads and its tick-to-millisecond arithmetic.
#include "qvJStopWatch.h"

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

long double TqvJStopWatch::TicksToMilliseconds(std::int64_t Ticks) const {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000;
  const auto frequency = static_cast<long double>(FFrequency);
  if (Ticks <= kLimit && Ticks >= -kLimit) {
    // Whole milliseconds times the ticks in exact integer arithmetic first, then one division.
    return static_cast<long double>(Ticks * 1000) / frequency;
  }
  // Ticks * 1000 would overflow 64 bits: split off the whole seconds, each part of which is
  // exact at extended precision, so the result stays within a rounding of the true value.
  const std::int64_t seconds = Ticks / FFrequency;
  const std::int64_t rest = Ticks % FFrequency;
  return static_cast<long double>(seconds) * 1000 +
         static_cast<long double>(rest) * 1000 / frequency;
}
