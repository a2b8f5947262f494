// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
// System.h first: windows.h defines some of the framework's names as macros.
#include "System.h"

#include <windows.h>

void PlayTone(unsigned FrequencyHz, unsigned DurationMs) { Beep(FrequencyHz, DurationMs); }
