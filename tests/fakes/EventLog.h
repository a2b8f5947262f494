// An ordered record of what the fakes and probes saw, for tests that check the order of events.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace event_log {

// Safe from any thread.
void Record(std::string Event);
// Returns everything recorded since the last call and starts afresh.
std::vector<std::string> Take();
// Waits until Event is among those recorded since the last Take, at most for Timeout; says
// whether it is. For a thread that waits for what another does.
bool WaitFor(const std::string& Event, std::chrono::milliseconds Timeout);

}  // namespace event_log
