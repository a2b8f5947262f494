// The hold of the Qt back end: long work (the tone) on a thread of its own while the window goes
// on painting and answering screen readers, and no framework code runs until it has ended.
//
// During the hold a local event loop runs with user input excluded: Qt keeps keys and clicks
// queued until the hold ends. What else arrives is handled by Qt as usual (painting, the
// accessibility bus, the window system), and every event of ours that would run framework code
// goes through Deliver, which keeps it until after the hold; then each runs from the main loop,
// once the handler that started the hold has returned, in the order it came. They are posted
// events, which the loop sends before the window system's events: so they come before the user
// input Qt kept queued (the window system's close among it), as on Windows.
#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "Backend.h"
#include "QtBackend.h"

namespace qt {
namespace {

// Runs a delivery kept during a hold from the main loop, after the handler that held it.
void Redeliver(PlatformState::Delivery Kept) {
  QObject* context = Kept.Context;
  if (context == nullptr) return;  // its widget went away meanwhile
  QMetaObject::invokeMethod(
      context, [delivery = std::move(Kept)] { Deliver(delivery.Context, delivery.Action); },
      Qt::QueuedConnection);
}

}  // namespace

void Deliver(QObject* Context, std::function<void()> Action) {
  // Without a platform there is no hold, and no loop to run the action later from.
  if (platform_state != nullptr && platform_state->Holding) {
    platform_state->Held.push_back({Context, std::move(Action)});
    return;
  }
  common::Guarded(Action);
}

}  // namespace qt

void backend::HoldWhile(const std::function<void()>& Work) {
  // Without a platform (a tone played alone) there is no window to hold.
  if (qt::platform_state == nullptr || qt::platform_state->Holding) {
    Work();
    return;
  }
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        Work();
      } catch (...) {
        failure = std::current_exception();
      }
      QMetaObject::invokeMethod(
          &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    Work();  // no thread to be had: the work holds the window as a plain call
    return;
  }
  qt::PlatformState& state = *qt::platform_state;
  state.Holding = true;
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  state.Holding = false;
  for (qt::PlatformState::Delivery& delivery : std::exchange(state.Held, {}))
    qt::Redeliver(std::move(delivery));
  if (failure) std::rethrow_exception(failure);
}
