// The Win32 back end's context menus: a popup menu made from the menu's items at each request,
// tracked until the user chooses or leaves it, then destroyed.
#include "Menus.h"
#include "Win32Backend.h"

namespace win32 {
namespace {

// Where the menu opens: at the pointer for a click, and for the keyboard's request (Where -1)
// in the middle of the window it came to, as Windows' own controls place theirs.
POINT MenuPlace(HWND Source, LPARAM Where) {
  if (Where != -1)
    return {static_cast<short>(LOWORD(static_cast<DWORD>(Where))),
            static_cast<short>(HIWORD(static_cast<DWORD>(Where)))};
  RECT rect{};
  GetWindowRect(Source, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Shows the menu's items as they are now and runs the one chosen; returns when the menu closed.
void TrackMenu(TPopupMenu& Menu, HWND Owner, POINT At) {
  Menu.DoPopup();
  const std::vector<TMenuItem*> items = Menu.Items();
  HMENU native = CreatePopupMenu();
  if (native == nullptr) return;
  UINT id = 0;
  for (TMenuItem* item : items) {
    UINT flags = MF_STRING;
    if (!item->Enabled()) flags |= MF_GRAYED;
    if (item->Checked()) flags |= MF_CHECKED;
    AppendMenuW(native, flags, ++id, Widen(item->Caption()).c_str());
  }
  // Returns the chosen item's identifier (0 for none) rather than posting it: the items stay
  // ours only while this runs.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(native, TPM_RETURNCMD | TPM_RIGHTBUTTON, At.x, At.y, Owner, nullptr));
  DestroyMenu(native);
  if (chosen >= 1 && chosen <= items.size()) items[chosen - 1]->Click();
}

// A right click on the form's frame (its title bar, its borders) is the window's own: Windows
// opens the system menu there, as for every window.
bool OnTheFrame(HWND FormWindow, HWND Source, LPARAM Where) {
  if (Source != FormWindow || Where == -1) return false;
  return DefWindowProcW(FormWindow, WM_NCHITTEST, 0, Where) != HTCLIENT;
}

}  // namespace

bool OpenContextMenu(TForm& Form, HWND FormWindow, HWND Source, LPARAM Where) {
  if (OnTheFrame(FormWindow, Source, Where)) return false;
  TPopupMenu* menu = menus::MenuFor(menus::ControlWithHandle(Form, Source));
  if (menu == nullptr) return false;
  const POINT at = MenuPlace(Source != nullptr ? Source : FormWindow, Where);
  Deliver(FormWindow, [menu, FormWindow, at] { TrackMenu(*menu, FormWindow, at); });
  return true;
}

}  // namespace win32
