// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
// Framework.h first: windows.h defines some of its names as macros.
#include "Framework.h"

#include <windows.h>

void PlayTone(unsigned FrequencyHz, unsigned DurationMs) { Beep(FrequencyHz, DurationMs); }
