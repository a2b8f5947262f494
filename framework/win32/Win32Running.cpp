// The mark that the program is running: a named mutex its installer and uninstaller look for.
#include "Identity.h"
#include "Win32Backend.h"

namespace win32 {

void MarkRunning() {
  // Once for the process, not for each session: the mark is the process's, and its handle is
  // never closed. Windows closes it as the process ends, after the last of its code has run, so
  // the mark lasts as long as the executable is in use. Without the mark the program runs as
  // well; only an installer would not see it.
  static const HANDLE mark = CreateMutexW(nullptr, FALSE, Widen(identity::kRunningMutex).c_str());
  (void)mark;
}

}  // namespace win32
