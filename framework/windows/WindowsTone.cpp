// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "Identity.h"
#include "System.h"

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  // Beep fails where the system has no way to sound it. As on Linux, the user is told once when
  // tones fall silent and once when they play again, on standard error where there is one: a
  // message box at every stop would be worse than a silent tone.
  // The tone may sound on a thread of the hold's, a new one each time, so the state is atomic.
  static std::atomic<bool> silent{false};
  const bool played = Beep(FrequencyHz, DurationMs) != FALSE;
  if (silent.exchange(!played) == !played) return;
  std::fprintf(stderr, "%s%s\n", identity::kMessagePrefix,
               silent ? "the system could not sound the tone; tones are silent until it can."
                      : "tones play again.");
  std::fflush(stderr);
}
