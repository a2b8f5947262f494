// A WinEvent procedure run inside the program under test, which hands each event to the test.
//
// Wine runs out-of-context WinEvent procedures only for events of the hooking process itself,
// so the test hooks the program in context with this library and reads the accessible objects
// from its own process, as a screen reader does.
#include "EventRelay.h"

extern "C" __declspec(dllexport) void CALLBACK
    RelayEvent(HWINEVENTHOOK /*Hook*/, DWORD Event, HWND Window, LONG Object, LONG Child,
               DWORD /*Thread*/, DWORD /*Time*/) {
  // Posted, not sent: the program goes on at once, and the listener's questions about the
  // event are answered by a program that is not waiting for the listener.
  HWND listener = FindWindowExW(HWND_MESSAGE, nullptr, e2e::kListenerClass,
                                e2e::ListenerName(GetCurrentProcessId()).c_str());
  if (listener == nullptr) return;
  PostMessageW(listener, e2e::kEventMessage, Event, reinterpret_cast<LPARAM>(Window));
  PostMessageW(listener, e2e::kEventObjectMessage, static_cast<WPARAM>(Object),
               static_cast<LPARAM>(Child));
}
