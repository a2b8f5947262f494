// The window menu's part of the Win32 back end's probe: the system menu opened from the
// keyboard, read and chosen from while it is open, inside its own modal loop.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Backend.h"
#include "PeerProbe.h"
#include "Win32Backend.h"
#include "support/win32/UserInput.h"

namespace peer_probe {
namespace {

// What to do with the open menu, and whether it was done.
std::function<void(HWND, HMENU)> with_open_menu;
bool menu_was_open = false;

void CALLBACK LeaveTheLoop(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  KillTimer(nullptr, Id);
  backend::QuitMessageLoop();
}

// Runs inside the menu's modal loop, which dispatches timers: once this thread's menu window
// is up, hands it on, closes it and leaves the back end's loop after it.
void CALLBACK LookForTheMenu(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (popup == nullptr || !IsWindowVisible(popup) ||
      GetWindowThreadProcessId(popup, nullptr) != GetCurrentThreadId())
    return;
  KillTimer(nullptr, Id);
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  menu_was_open = true;
  with_open_menu(popup, menu);
  EndMenu();
  SetTimer(nullptr, 0, 50, LeaveTheLoop);
}

// Opens the form's system menu as the keyboard does, runs Action with it while it is open and
// returns once the back end has handled what followed; false where it never opened.
bool WithWindowMenuOpen(const TForm& Form, std::function<void(HWND, HMENU)> Action) {
  with_open_menu = std::move(Action);
  menu_was_open = false;
  SetForegroundWindow(static_cast<HWND>(Form.Handle()));
  SendInputs({KeyInput(VK_MENU, 0), KeyInput(VK_SPACE, 0), KeyInput(VK_SPACE, KEYEVENTF_KEYUP),
              KeyInput(VK_MENU, KEYEVENTF_KEYUP)});
  const UINT_PTR look = SetTimer(nullptr, 0, 20, LookForTheMenu);
  const UINT_PTR give_up = SetTimer(nullptr, 0, 10'000, LeaveTheLoop);
  backend::RunMessageLoop();
  KillTimer(nullptr, look);
  KillTimer(nullptr, give_up);
  return menu_was_open;
}

// The places of the menu's items that are not the system's own, whose commands are the SC_
// ones from SC_SIZE up (Wine's "About Wine" among them), nor separators.
std::vector<UINT> FormsItems(HMENU Menu) {
  std::vector<UINT> places;
  const int count = GetMenuItemCount(Menu);
  for (UINT i = 0; i < static_cast<UINT>(std::max(count, 0)); ++i)
    if ((GetMenuState(Menu, i, MF_BYPOSITION) & MF_SEPARATOR) == 0 &&
        GetMenuItemID(Menu, static_cast<int>(i)) < SC_SIZE)
      places.push_back(i);
  return places;
}

}  // namespace

std::optional<std::vector<MenuEntry>> WindowMenuItems(const TForm& Form) {
  std::vector<MenuEntry> entries;
  WithWindowMenuOpen(Form, [&entries](HWND /*Popup*/, HMENU Menu) {
    // What MSAA's menu proxy reads of each item: its string and state.
    for (const UINT place : FormsItems(Menu)) {
      wchar_t text[256] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_STATE | MIIM_STRING;
      info.dwTypeData = text;
      info.cch = 256;
      if (GetMenuItemInfoW(Menu, place, TRUE, &info) == 0) continue;
      entries.push_back({win32::Narrow(text), (info.fState & MFS_CHECKED) != 0,
                         (info.fState & (MFS_DISABLED | MFS_GRAYED)) == 0});
    }
  });
  return entries;
}

void ChooseWindowMenuItem(const TForm& Form, int Index) {
  HWND form = static_cast<HWND>(Form.Handle());
  WithWindowMenuOpen(Form, [form, Index](HWND /*Popup*/, HMENU Menu) {
    const std::vector<UINT> places = FormsItems(Menu);
    // What the menu sends the window for a choice of the item.
    if (Index >= 0 && static_cast<size_t>(Index) < places.size())
      PostMessageW(form, WM_SYSCOMMAND,
                   GetMenuItemID(Menu, static_cast<int>(places[static_cast<size_t>(Index)])), 0);
  });
}

}  // namespace peer_probe
