// The shared event record of the fakes and probes.
#include "EventLog.h"

#include <utility>

namespace event_log {
namespace {
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}
}  // namespace

void Record(std::string Event) { Events().push_back(std::move(Event)); }

std::vector<std::string> Take() { return std::exchange(Events(), {}); }

}  // namespace event_log
