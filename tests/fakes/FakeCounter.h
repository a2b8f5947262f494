// A counter whose frequency and ticks the test sets, linked in place of the platform's.
#pragma once

#include <cstdint>

namespace fake_counter {

void Set(std::int64_t Frequency, std::int64_t Ticks);
void SetTicks(std::int64_t Ticks);
void Advance(std::int64_t Ticks);
// How many times the counter has been read since the last Set.
int Reads();

}  // namespace fake_counter
