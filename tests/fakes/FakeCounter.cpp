// The fake counter: PerformanceFrequency and PerformanceCounter answer what the test set.
#include "FakeCounter.h"

#include "Framework.h"

namespace fake_counter {
namespace {
std::int64_t frequency = 10'000'000;
std::int64_t ticks = 0;
int reads = 0;
}  // namespace

void Set(std::int64_t Frequency, std::int64_t Ticks) {
  frequency = Frequency;
  ticks = Ticks;
  reads = 0;
}
void SetTicks(std::int64_t Ticks) { ticks = Ticks; }
void Advance(std::int64_t Ticks) { ticks += Ticks; }
int Reads() { return reads; }

}  // namespace fake_counter

std::int64_t PerformanceFrequency() { return fake_counter::frequency; }

std::int64_t PerformanceCounter() {
  ++fake_counter::reads;
  return fake_counter::ticks;
}
