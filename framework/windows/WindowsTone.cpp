// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
#include <windows.h>

#include "System.h"

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  Beep(FrequencyHz, DurationMs);
}
