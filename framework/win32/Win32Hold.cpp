// The hold and the gate of the Win32 back end: long work (the tone) on a thread of its own while
// the window goes on painting and answering screen readers, and no framework code runs until it
// has ended.
//
// During the hold the window's thread waits for the work in a loop that handles sent messages (a
// screen reader's WM_GETOBJECT and WM_GETTEXT, the system's own), paints, and dispatches posted
// messages, but takes no user input: keys and mouse stay in the thread's input queue until the
// hold is over and are then handled by the message loop as they came. Every entry from a window
// procedure into framework code goes through Deliver, which keeps it during the hold; afterwards
// each is posted back to its window, in the order it came, and runs from the message loop once
// the handler that started the hold has returned. Windows takes posted messages before input, so
// these run before the input held meanwhile, as sent messages would have. A close that came from
// elsewhere (DeliverAfterInput) comes back with a timer's message instead, which Windows gives
// only once no input waits: after the clicks and keys made before it.
#include <atomic>
#include <exception>
#include <utility>

#include "Win32Backend.h"

namespace win32 {
namespace {

// Everything but user input: sent and posted messages (timers among them) and painting.
constexpr UINT kAllButInput = QS_SENDMESSAGE | QS_POSTMESSAGE | QS_TIMER | QS_HOTKEY | QS_PAINT;

// How often the queue is looked at where the wait for the thread and the messages fails.
constexpr DWORD kPollMs = 10;

// Handles what is not user input until the work on Thread has ended, which it tells by Ended. A
// quit request met on the way is handed back to the message loop afterwards.
void HandleAllButInputUntilEnded(HANDLE Thread, const std::atomic<bool>& Ended) {
  bool quit = false;
  WPARAM exit_code = 0;
  const auto handle_waiting = [&quit, &exit_code] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | (kAllButInput << 16))) {
      if (message.message == WM_QUIT) {
        quit = true;
        exit_code = message.wParam;
        continue;
      }
      DispatchMessageW(&message);
    }
  };
  for (;;) {
    handle_waiting();
    // Woken by messages that wait, not only by new ones: PeekMessageW may stop after a sent
    // message with posted ones left.
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &Thread, INFINITE, kAllButInput, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) break;  // the thread ended
    if (woken == WAIT_FAILED) {
      // Waiting for the thread alone would leave the window unpainted and screen readers
      // unanswered until the work ends: the queue is looked at again every few milliseconds.
      if (Ended) break;
      Sleep(kPollMs);
    }
  }
  // What was posted before the work ended is taken inside the hold too, so that it keeps its
  // place before what the hold kept.
  while (HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0) handle_waiting();
  if (quit) PostQuitMessage(static_cast<int>(exit_code));
}

void CALLBACK RunTimedDelivery(HWND Window, UINT /*Message*/, UINT_PTR Serial, DWORD /*Time*/) {
  KillTimer(Window, Serial);
  common::Guarded([Serial] { RunDelivery(Serial); });
}

// Sends the deliveries kept during the hold back to their windows, in order: posted, or by a
// timer where they are to come after the input that waits.
void Release(Platform& State) {
  for (Delivery& delivery : std::exchange(State.Held, {})) {
    const WPARAM serial = State.NextSerial++;
    const HWND context = delivery.Context;
    const bool after_input = delivery.AfterInput;
    State.Released.emplace(serial, std::move(delivery));
    const bool sent = after_input
                          ? SetTimer(context, serial, USER_TIMER_MINIMUM, RunTimedDelivery) != 0
                          : PostMessageW(context, kDeliveryMessage, serial, 0) != FALSE;
    if (!sent) State.Released.erase(serial);
  }
}

// Runs the delivery at once, or keeps it while the program is held.
void Pass(Delivery Kept) {
  Platform& state = CurrentPlatform();
  if (state.Holding) {
    state.Held.push_back(std::move(Kept));
    return;
  }
  common::Guarded(Kept.Action);
}

// The work, what it threw, and whether it has ended, for its thread.
struct Job {
  const std::function<void()>& Work;
  std::exception_ptr Failure;
  std::atomic<bool> Ended{false};
};

DWORD WINAPI RunJob(void* Parameter) {
  Job& job = *static_cast<Job*>(Parameter);
  try {
    job.Work();
  } catch (...) {
    job.Failure = std::current_exception();
  }
  job.Ended = true;
  return 0;
}

}  // namespace

void Deliver(HWND Context, std::function<void()> Action) {
  Pass({Context, std::move(Action), false});
}

void DeliverAfterInput(HWND Context, std::function<void()> Action) {
  Pass({Context, std::move(Action), true});
}

void RunDelivery(WPARAM Serial) {
  Platform* state = LivePlatform();
  if (state == nullptr) return;
  const auto found = state->Released.find(Serial);
  if (found == state->Released.end()) return;
  Delivery delivery = std::move(found->second);
  state->Released.erase(found);
  // Through the gate again: it may come while the next hold lasts.
  Pass(std::move(delivery));
}

void ForgetDeliveries(HWND Context) {
  Platform* state = LivePlatform();
  if (state == nullptr) return;  // nothing is kept outside a session
  std::erase_if(state->Held, [Context](const Delivery& Kept) { return Kept.Context == Context; });
  std::erase_if(state->Released,
                [Context](const auto& Entry) { return Entry.second.Context == Context; });
}

}  // namespace win32

void backend::HoldWhile(const std::function<void()>& Work) {
  win32::Platform& state = win32::CurrentPlatform();
  if (state.Holding) {
    Work();
    return;
  }
  win32::Job job{Work, nullptr};
  HANDLE thread = CreateThread(nullptr, 0, win32::RunJob, &job, 0, nullptr);
  if (thread == nullptr) {
    Work();  // no thread to be had: the work holds the window as a plain call
    return;
  }
  state.Holding = true;
  win32::HandleAllButInputUntilEnded(thread, job.Ended);
  WaitForSingleObject(thread, INFINITE);  // the work has ended: the thread is returning
  CloseHandle(thread);
  state.Holding = false;
  win32::Release(state);
  if (job.Failure) std::rethrow_exception(job.Failure);
}
