// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
#include <windows.h>

#include "Messages.h"
#include "System.h"

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  // Beep fails where the system has no way to sound it.
  static ToneNotices notices;
  notices.After(Beep(FrequencyHz, DurationMs) != FALSE
                    ? nullptr
                    : "the system could not sound the tone; tones are silent until it can.");
}
