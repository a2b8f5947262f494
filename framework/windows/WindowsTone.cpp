// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
#include <windows.h>

#include <string>

#include "Messages.h"
#include "System.h"
#include "SystemError.h"

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  // Beep fails where the system has no way to sound it.
  static common::ToneNotices notices;
  SetLastError(0);
  if (Beep(FrequencyHz, DurationMs) != FALSE) {
    notices.After(nullptr);
    return;
  }
  // The sentence, with the system's reason, is made in turn in one of two places: ToneNotices
  // compares it with the one before, which must still be there.
  static std::string troubles[2];
  static size_t next = 0;
  std::string& trouble = troubles[next];
  next = 1 - next;
  trouble = windows::WithSystemReason("the system could not sound the tone", GetLastError()) +
            "; tones are silent until it can.";
  notices.After(trouble.c_str());
}
