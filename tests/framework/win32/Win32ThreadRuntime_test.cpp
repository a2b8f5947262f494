// The executable's own thread support of the C++ run-time, linked into this test as into the
// program: a static made once when threads race to it, and made again after a constructor threw;
// each thread's own exceptions while another throws and catches; the one-time call. A program
// of its own rather than a GoogleTest one: GoogleTest's threads bring the whole of winpthread,
// whose pthread_once would clash with this one at link time.
#include <pthread.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/win32/PlainChecks.h"

namespace {

using plain_checks::Check;

// Long enough for the other threads, started first, to have reached the place they race to
// even on a busy machine; a correct run waits it out once per case, a broken one stops early.
constexpr DWORD kGraceMs = 500;

// Polls until Done or the grace has passed.
void AwaitOrGrace(const std::function<bool()>& Done) {
  const ULONGLONG deadline = GetTickCount64() + kGraceMs;
  while (!Done() && GetTickCount64() < deadline) Sleep(1);
}

struct Start {
  const std::function<void(int)>* Work;
  int Index;
};

DWORD WINAPI RunStart(void* Parameter) {
  const auto& start = *static_cast<Start*>(Parameter);
  (*start.Work)(start.Index);
  return 0;
}

// Runs Work on Count threads at once, each given its index, and waits for them all; false where
// one has not ended in good time (a thread held for ever by what it waits for).
bool RunOnThreads(int Count, const std::function<void(int)>& Work) {
  std::vector<Start> starts;
  starts.reserve(static_cast<std::size_t>(Count));
  std::vector<HANDLE> threads;
  for (int i = 0; i < Count; ++i) {
    starts.push_back({&Work, i});
    const HANDLE thread = CreateThread(nullptr, 0, RunStart, &starts.back(), 0, nullptr);
    Check(thread != nullptr, "a thread starts", std::to_string(GetLastError()));
    if (thread != nullptr) threads.push_back(thread);
  }
  const bool ended = WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(),
                                            TRUE, 30000) != WAIT_TIMEOUT;
  for (HANDLE thread : threads) CloseHandle(thread);
  return ended;
}

constexpr int kRacers = 4;

std::atomic<int> made{0};

struct Slow {
  int Serial;
  // Made while the other racers reach the static: a second constructor started meanwhile is
  // one too many.
  Slow() : Serial(++made) {
    AwaitOrGrace([] { return made > 1; });
  }
};

const Slow& SlowStatic() {
  static const Slow slow;
  return slow;
}

void AStaticIsMadeOnceWhenThreadsRaceToIt() {
  std::atomic<const Slow*> seen[kRacers] = {};
  Check(RunOnThreads(kRacers, [&seen](int Index) { seen[Index] = &SlowStatic(); }),
        "the racers end");
  Check(made == 1, "a static is made once", std::to_string(made) + " times");
  for (const auto& one : seen) {
    Check(one.load() == &SlowStatic() && one.load()->Serial == 1, "every racer takes the one made");
  }
}

// The first constructor throws once the others are on their way to the static; one of them
// makes it in its place, and the rest take that one.
std::atomic<int> attempts{0};
std::atomic<int> failing_arrived{0};

struct FailsFirst {
  int Attempt;
  FailsFirst() : Attempt(++attempts) {
    if (Attempt == 1) {
      AwaitOrGrace([] { return failing_arrived == kRacers; });
      // The others wait meanwhile; a second constructor started now is one too many.
      AwaitOrGrace([] { return attempts > 1; });
      throw std::runtime_error("first attempt");
    }
  }
};

const FailsFirst* FailsFirstStatic() {
  try {
    static const FailsFirst fails_first;
    return &fails_first;
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

void AStaticWhoseConstructorThrewIsMadeByTheNextThread() {
  std::atomic<const FailsFirst*> seen[kRacers] = {};
  Check(RunOnThreads(kRacers,
                     [&seen](int Index) {
                       ++failing_arrived;
                       seen[Index] = FailsFirstStatic();
                     }),
        "no racer waits for ever for a static whose constructor threw");
  Check(attempts == 2, "made once more after the throw", std::to_string(attempts) + " attempts");
  int failed = 0;
  for (const auto& one : seen) {
    if (one.load() == nullptr) {
      ++failed;
      continue;
    }
    Check(one.load()->Attempt == 2, "the others take the one made second",
          std::to_string(one.load()->Attempt));
  }
  Check(failed == 1, "only the first racer sees the throw", std::to_string(failed));
  const FailsFirst* later = FailsFirstStatic();
  Check(later != nullptr && later->Attempt == 2, "a later call takes it too");
}

// Two threads throw at once; while both are in the middle, first both unwinding, then both in
// their handlers, each sees only its own exception.
struct Throwers {
  std::atomic<int> Unwinding{0};
  std::atomic<int> Handling{0};
  int UncaughtWhileUnwinding[2] = {-1, -1};
  int Current[2] = {-1, -1};
};

// Counts itself in among those unwinding, waits for the other, and notes what is uncaught.
struct Unwound {
  Throwers& Shared;
  int Index;
  ~Unwound() {
    ++Shared.Unwinding;
    AwaitOrGrace([this] { return Shared.Unwinding == 2; });
    Shared.UncaughtWhileUnwinding[Index] = std::uncaught_exceptions();
  }
};

void ThrowAndCatch(Throwers& Shared, int Index) {
  try {
    const Unwound unwound{Shared, Index};
    throw Index;
  } catch (int) {
    ++Shared.Handling;
    AwaitOrGrace([&Shared] { return Shared.Handling == 2; });
    try {
      std::rethrow_exception(std::current_exception());
    } catch (int thrown) {
      Shared.Current[Index] = thrown;
    }
  }
}

void EachThreadHasItsOwnExceptions() {
  Throwers throwers;
  Check(RunOnThreads(2, [&throwers](int Index) { ThrowAndCatch(throwers, Index); }),
        "the throwing threads end");
  for (int index : {0, 1}) {
    const std::string thread = "thread " + std::to_string(index) + ": ";
    Check(throwers.UncaughtWhileUnwinding[index] == 1, "one uncaught exception while unwinding",
          thread + std::to_string(throwers.UncaughtWhileUnwinding[index]));
    Check(throwers.Current[index] == index, "the handler's current exception is its own",
          thread + std::to_string(throwers.Current[index]));
  }
  Check(std::uncaught_exceptions() == 0 && std::current_exception() == nullptr,
        "the main thread has none");
}

// The unwinder's one-time call: run once for racing threads, and again where it threw.
std::atomic<int> routine_runs{0};

void SlowRoutine() {
  ++routine_runs;
  AwaitOrGrace([] { return routine_runs > 1; });
}

std::atomic<int> throwing_runs{0};

void ThrowsFirst() {
  if (++throwing_runs == 1) throw std::runtime_error("first run");
}

void TheOneTimeCallRunsOnceAndAgainWhereItThrew() {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  std::atomic<int> nonzero{0};
  Check(RunOnThreads(kRacers,
                     [&nonzero](int) {
                       if (pthread_once(&once, SlowRoutine) != 0) ++nonzero;
                     }),
        "the callers end");
  Check(routine_runs == 1 && nonzero == 0, "the routine runs once",
        std::to_string(routine_runs) + " runs");

  static pthread_once_t throwing_once = PTHREAD_ONCE_INIT;
  bool threw = false;
  try {
    pthread_once(&throwing_once, ThrowsFirst);
  } catch (const std::runtime_error&) {
    threw = true;
  }
  Check(threw, "the routine's exception comes out");
  Check(pthread_once(&throwing_once, ThrowsFirst) == 0 &&
            pthread_once(&throwing_once, ThrowsFirst) == 0 && throwing_runs == 2,
        "it runs once more after it threw", std::to_string(throwing_runs) + " runs");
}

}  // namespace

int main() {
  // First, so that the unwinder's own one-time calls are raced to as well.
  EachThreadHasItsOwnExceptions();
  AStaticIsMadeOnceWhenThreadsRaceToIt();
  AStaticWhoseConstructorThrewIsMadeByTheNextThread();
  TheOneTimeCallRunsOnceAndAgainWhereItThrew();
  return plain_checks::Outcome();
}
