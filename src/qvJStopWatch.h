// TqvJStopWatch: measures intervals on the platform's high-resolution counter, in milliseconds.
#pragma once

#include <cstdint>
#include <limits>

#include "Framework.h"

static_assert(std::numeric_limits<long double>::digits >= 64,
              "long double must be the 80-bit extended type (64 significand bits) or wider");

class TqvJStopWatch : public TComponent {
 public:
  explicit TqvJStopWatch(TComponent* AOwner);
  ~TqvJStopWatch() override;

  // Each returns a millisecond value at extended precision and reads the counter once. Time
  // belongs to the component's interface, though the program does not call it.
  long double Start();  // the counter's value; it becomes the interval's start
  long double Stop();   // the time from the last Start to now
  long double Time();   // the counter's value; the fields stay as they are

 private:
  long double TicksToMilliseconds(std::int64_t Ticks) const;

  std::int64_t FFrequency = 0;
  std::int64_t FStart = 0;
  std::int64_t FStop = 0;
};
