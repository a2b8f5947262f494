// What automation reads of a window, its class and its text: shared by the Windows tests.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring ClassOf(HWND Window) {
  wchar_t name[64] = {};
  GetClassNameW(Window, name, 64);
  return name;
}

// The text by WM_GETTEXT, as automation and screen readers read it; a window that does not
// answer within a few seconds, in this process or another, reads as empty.
inline std::wstring TextOf(HWND Window) {
  wchar_t text[256] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(Window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      20000, &copied);
  return text;
}
