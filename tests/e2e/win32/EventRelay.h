// What the event relay, loaded into the program under test, and the test that listens agree on.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// The listener is a message-only window of this class, named for the process it listens to.
inline constexpr wchar_t kListenerClass[] = L"StopwatchEventListener";
inline std::wstring ListenerName(DWORD ProcessId) {
  return L"events of " + std::to_wstring(ProcessId);
}

// Each event arrives as two posted messages, in this order: its number and window, then its
// object and child identifiers.
inline constexpr UINT kEventMessage = WM_APP;            // WPARAM event, LPARAM window
inline constexpr UINT kEventObjectMessage = WM_APP + 1;  // WPARAM object, LPARAM child

}  // namespace e2e
