// A tone that records its frequency and duration instead of sounding, linked in place of the
// platform's.
#include <string>

#include "EventLog.h"
#include "Framework.h"

void PlayTone(unsigned FrequencyHz, unsigned DurationMs) {
  event_log::Record("tone " + std::to_string(FrequencyHz) + " " + std::to_string(DurationMs));
}
