// PerformanceFrequency and PerformanceCounter: the system's high-resolution counter.
#include "System.h"

std::int64_t PerformanceFrequency() { return backend::CounterFrequency(); }

std::int64_t PerformanceCounter() { return backend::CounterTicks(); }
