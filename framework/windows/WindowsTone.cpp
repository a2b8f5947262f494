// The tone on Windows: kernel32's Beep, which returns when the tone has ended.
#include <windows.h>

#include <string>

#include "Messages.h"
#include "System.h"
#include "SystemError.h"

namespace {

// What the tone keeps from one to the next, in one place: what the user was told, and the
// sentences it was told in. The sentence, with the system's reason, is made in turn in one of
// two places: ToneNotices compares it with the one before, which must still be there. It lives
// as long as the process, as the device does, whatever sessions the toolkit opens and closes.
struct ToneState {
  common::ToneNotices Notices;
  std::string Troubles[2];
  size_t Next = 0;
};

}  // namespace

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  static ToneState state;
  // Beep fails where the system has no way to sound it.
  SetLastError(0);
  if (Beep(FrequencyHz, DurationMs) != FALSE) {
    state.Notices.After(nullptr);
    return;
  }
  std::string& trouble = state.Troubles[state.Next];
  state.Next = 1 - state.Next;
  trouble = windows::WithSystemReason("the system could not sound the tone", GetLastError()) +
            "; tones are silent until it can.";
  state.Notices.After(trouble.c_str());
}
