// Beep as Windows sounds it, for a copy of the program under test: it holds the calling thread
// for the tone's duration. Wine's returns at once, which would leave nothing to see of what goes
// on while the tone sounds.
#include <windows.h>

namespace {

BOOL WINAPI BlockingBeep(DWORD /*FrequencyHz*/, DWORD DurationMs) {
  Sleep(DurationMs);
  return TRUE;
}

}  // namespace

// The program calls Beep through its import entry; defined here, it points at the stand-in, and
// the import library's own entry is not linked in.
extern "C" decltype(&Beep) blocking_beep_import asm("__imp__Beep@8");
decltype(&Beep) blocking_beep_import = BlockingBeep;
