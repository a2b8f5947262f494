// The executable's own Win32 versions of the C++ run-time's thread support: the guards of
// function-local statics, each thread's exception state, and the one-time calls of the unwinder.
//
// The toolchain's static run-time takes these from winpthread, a POSIX threads layer of about
// 32 KB, although the program's one other thread is the hold's, made with CreateThread. Defined
// here over Win32's one-time initialisation and fiber-local storage, the library's own versions,
// and with them most of winpthread, stay out of the executable; winpthread's mutex, which the
// unwinder and the library's emergency pool for exceptions lock, stays as it is. Each keeps the
// thread-safety of what it replaces: the hold's work runs on its own thread, and a static or an
// exception may be met on either thread at any time.
//
// Should the program come to need more of winpthread (a std::thread, a thread_local), its
// pthread_once comes with it and the link fails on the duplicate: that use must go, or this
// file's pthread_once with it.
#include <windows.h>

#include <cxxabi.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>

namespace {

// The Itanium C++ ABI's guard of a function-local static: its first byte, which the compiler's
// own code reads before calling __cxa_guard_acquire, is set once the object is made. The rest
// is ours: a one-time initialisation of Windows', zero (INIT_ONCE_STATIC_INIT) as the guard is
// before anything has touched it, which holds a second thread until the first has made the
// object, or lets it try in turn where the first one's constructor threw.
constexpr std::size_t kOnceOffset = 4;
static_assert(kOnceOffset + sizeof(INIT_ONCE) <= sizeof(__cxxabiv1::__guard));
static_assert(kOnceOffset % alignof(INIT_ONCE) == 0);

INIT_ONCE* OnceOf(__cxxabiv1::__guard* Guard) {
  return reinterpret_cast<INIT_ONCE*>(reinterpret_cast<char*>(Guard) + kOnceOffset);
}

bool Made(__cxxabiv1::__guard* Guard) {
  return __atomic_load_n(reinterpret_cast<char*>(Guard), __ATOMIC_ACQUIRE) != 0;
}

// Waits for the one-time initialisation to be this thread's to run, or to have been run.
bool OursToRun(INIT_ONCE* Once) {
  BOOL pending = FALSE;
  // It fails only for flags and arguments it does not take.
  if (InitOnceBeginInitialize(Once, 0, &pending, nullptr) == FALSE) std::abort();
  return pending != FALSE;
}

// Each thread's exception state, made at its first throw or catch and freed when it ends. The
// fiber-local slot is Windows' per-thread storage that frees at a thread's end. Without a slot
// or the few bytes of the state no exception could be thrown or caught: the process ends there,
// as the library's own version ends it.
void CALLBACK FreeExceptionState(void* State) {
  if (State != nullptr) HeapFree(GetProcessHeap(), 0, State);
}

DWORD NewExceptionStateSlot() {
  const DWORD slot = FlsAlloc(FreeExceptionState);
  if (slot == FLS_OUT_OF_INDEXES) std::abort();
  return slot;
}

}  // namespace

// The library's own declarations, defined here in its namespace: that is what replaces them.
namespace __cxxabiv1 {

// The ABI's per-thread record of the exceptions caught and of those thrown and not yet caught,
// as the library's exception handling reads and writes it.
struct __cxa_eh_globals {
  void* CaughtExceptions;
  unsigned int UncaughtExceptions;
};

extern "C" {

int __cxa_guard_acquire(__guard* Guard) {
  if (Made(Guard)) return 0;
  return OursToRun(OnceOf(Guard)) ? 1 : 0;
}

void __cxa_guard_release(__guard* Guard) noexcept {
  __atomic_store_n(reinterpret_cast<char*>(Guard), 1, __ATOMIC_RELEASE);
  InitOnceComplete(OnceOf(Guard), 0, nullptr);
}

// The constructor threw: the next thread to reach the static, one waiting or a later one, makes
// it instead.
void __cxa_guard_abort(__guard* Guard) noexcept {
  InitOnceComplete(OnceOf(Guard), INIT_ONCE_INIT_FAILED, nullptr);
}

__cxa_eh_globals* __cxa_get_globals() noexcept {
  static const DWORD slot = NewExceptionStateSlot();
  auto* state = static_cast<__cxa_eh_globals*>(FlsGetValue(slot));
  if (state != nullptr) return state;
  state = static_cast<__cxa_eh_globals*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(__cxa_eh_globals)));
  if (state == nullptr || FlsSetValue(slot, state) == FALSE) std::abort();
  return state;
}

__cxa_eh_globals* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

}  // extern "C"
}  // namespace __cxxabiv1

// POSIX's one-time call, which the unwinder makes before its first use of its tables. A
// pthread_once_t is as large as Windows' one-time initialisation and starts as zero
// (PTHREAD_ONCE_INIT) as that does. Where the routine throws, as std::call_once's may, a later
// call runs it again.
extern "C" int pthread_once(pthread_once_t* Once, void (*Routine)()) {
  static_assert(sizeof(pthread_once_t) == sizeof(INIT_ONCE) && PTHREAD_ONCE_INIT == 0);
  auto* once = reinterpret_cast<INIT_ONCE*>(Once);
  if (!OursToRun(once)) return 0;
  struct Completion {
    INIT_ONCE* Once;
    DWORD Flags;
    ~Completion() { InitOnceComplete(Once, Flags, nullptr); }
  } completion{once, INIT_ONCE_INIT_FAILED};
  Routine();
  completion.Flags = 0;
  return 0;
}
