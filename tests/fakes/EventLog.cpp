// The shared event record of the fakes and probes.
#include "EventLog.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace event_log {
namespace {

// The lock guards the list, and the condition variable tells WaitFor of each addition.
struct Log {
  std::mutex lock;
  std::condition_variable recorded;
  std::vector<std::string> events;
};

Log& TheLog() {
  // Built on the first call, so a Record made while other static objects are being built still
  // finds it.
  static Log log;
  return log;
}

}  // namespace

void Record(std::string Event) {
  Log& log = TheLog();
  {
    const std::lock_guard<std::mutex> locked(log.lock);
    log.events.push_back(std::move(Event));
  }
  // Wakes every waiter, as each may wait for a different event.
  log.recorded.notify_all();
}

std::vector<std::string> Take() {
  Log& log = TheLog();
  const std::lock_guard<std::mutex> locked(log.lock);
  return std::exchange(log.events, {});
}

bool WaitFor(const std::string& Event, std::chrono::milliseconds Timeout) {
  Log& log = TheLog();
  std::unique_lock<std::mutex> locked(log.lock);
  // The list is searched before the first wait too, so an event already recorded returns at once.
  return log.recorded.wait_for(locked, Timeout, [&log, &Event] {
    return std::find(log.events.begin(), log.events.end(), Event) != log.events.end();
  });
}

}  // namespace event_log
