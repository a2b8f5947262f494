// An ordered record of what the fakes and probes saw, for tests that check the order of events.
#pragma once

#include <string>
#include <vector>

namespace event_log {

void Record(std::string Event);
// Returns everything recorded since the last call and starts afresh.
std::vector<std::string> Take();

}  // namespace event_log
