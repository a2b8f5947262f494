// What automation and screen readers read of a window, its class, its text, its accessible name
// and the menu its program has open: shared by the Windows tests and benchmarks.
#pragma once

#include <oleacc.h>
#include <windows.h>

#include <string>

inline std::wstring ClassOf(HWND Window) {
  wchar_t name[64] = {};
  GetClassNameW(Window, name, 64);
  return name;
}

// The menu window (#32768) a process has open on the screen now; null where none is.
inline HWND OpenMenuOf(DWORD ProcessId) {
  for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu != nullptr;
       menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(menu, &owner);
    if (owner == ProcessId && IsWindowVisible(menu)) return menu;
  }
  return nullptr;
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

// The accessible name of Object's Child, as MSAA gives it; empty where it has none.
inline std::wstring AccessibleNameOf(IAccessible& Object, const VARIANT& Child) {
  BSTR name = nullptr;
  std::wstring text;
  if (SUCCEEDED(Object.get_accName(Child, &name)) && name != nullptr)
    text.assign(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

// The accessible name of a window's client object, asked over MSAA as a screen reader asks
// from another process (COM initialised); empty where the window has no accessible object.
inline std::wstring AccessibleNameOf(HWND Window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))))
    return {};
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  std::wstring name = AccessibleNameOf(*object, self);
  object->Release();
  return name;
}
