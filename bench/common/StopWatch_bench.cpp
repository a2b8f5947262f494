// Benchmark: the cost of the stopwatch's reads against one raw counter read, and their allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "qvJStopWatch.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation in the process, so that the benchmarks can report those they cause.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace {

template <class Operation>
void Measure(benchmark::State& state, Operation operation) {
  const long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(operation());
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before));
}

void RawCounterRead(benchmark::State& state) {
  Measure(state, [] { return PerformanceCounter(); });
}

void StopWatchStop(benchmark::State& state) {
  TqvJStopWatch watch(nullptr);
  watch.Start();
  Measure(state, [&watch] { return watch.Stop(); });
}

void StopWatchStart(benchmark::State& state) {
  TqvJStopWatch watch(nullptr);
  Measure(state, [&watch] { return watch.Start(); });
}

void StopWatchTime(benchmark::State& state) {
  TqvJStopWatch watch(nullptr);
  Measure(state, [&watch] { return watch.Time(); });
}

BENCHMARK(RawCounterRead);
BENCHMARK(StopWatchStop);
BENCHMARK(StopWatchStart);
BENCHMARK(StopWatchTime);

}  // namespace

BENCHMARK_MAIN();
