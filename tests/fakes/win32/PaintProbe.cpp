// The paint probe for the Win32 back end: a subclass of the control's window that sees WM_PAINT.
#include "PaintProbe.h"

#include <windows.h>

#include <commctrl.h>

#include "EventLog.h"

namespace {

LRESULT CALLBACK RecordPaint(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                             UINT_PTR /*Id*/, DWORD_PTR Control) {
  if (Message == WM_PAINT) {
    try {
      event_log::Record("paint " + reinterpret_cast<const TControl*>(Control)->Caption());
    } catch (...) {
      // Nothing may leave a window procedure; a paint not recorded fails the test anyway.
    }
  } else if (Message == WM_NCDESTROY) {
    RemoveWindowSubclass(Window, RecordPaint, 0);
  }
  return DefSubclassProc(Window, Message, WParam, LParam);
}

}  // namespace

void WatchPaints(TControl& Control) {
  SetWindowSubclass(static_cast<HWND>(Control.Handle()), RecordPaint, 0,
                    reinterpret_cast<DWORD_PTR>(&Control));
}
