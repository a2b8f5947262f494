// The input probe of the Win32 back end: the user's requests and keys put in as real input, run
// through the back end's own message loop, and the menu read from Windows' popup while it is
// open.
#include "InputProbe.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <cwchar>

#include "Backend.h"
#include "Win32Backend.h"
#include "support/win32/UserInput.h"

namespace peer_probe {
namespace {

HWND Window(const TControl& Control) { return static_cast<HWND>(Control.Handle()); }

void CALLBACK LeaveTheLoop(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  KillTimer(nullptr, Id);
  // Shift+F10 where no context menu answers is F10 to Windows, which puts the window in menu
  // mode, a loop of its own until a key or EndMenu leaves it.
  EndMenu();
  backend::QuitMessageLoop();
}

// Runs the back end's loop until all that is queued, and what that queues, has been handled.
// The timer's message comes after every other one.
void HandleInput(UINT WaitMs) {
  SetTimer(nullptr, 0, WaitMs, LeaveTheLoop);
  backend::RunMessageLoop();
}

// What the menu's visit found, and the key to press in it.
std::vector<MenuItemShown> menu_shown;
char menu_key = 0;

BOOL CALLBACK FindMenuWindow(HWND Window, LPARAM Result) {
  wchar_t name[16] = {};
  GetClassNameW(Window, name, 16);
  if (std::wcscmp(name, L"#32768") != 0 || !IsWindowVisible(Window)) return TRUE;
  *reinterpret_cast<HWND*>(Result) = Window;
  return FALSE;
}

// The popup menu this thread has on the screen, or null.
HWND OpenMenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK CloseMenu(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  KillTimer(nullptr, Id);
  if (OpenMenuWindow() != nullptr) EndMenu();  // a greyed item's key leaves it open
}

// Runs from the menu's own loop, which dispatches the thread's timers: reads the items once the
// menu is on the screen, then presses the key in it.
void CALLBACK VisitMenu(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  HWND menu_window = OpenMenuWindow();
  if (menu_window == nullptr) return;
  KillTimer(nullptr, Id);
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t caption[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    menu_shown.push_back({win32::Narrow(caption), (state & (MF_GRAYED | MF_DISABLED)) == 0,
                          (state & MF_CHECKED) != 0});
  }
  if (menu_key != 0)
    PostMessageW(menu_window, WM_CHAR,
                 static_cast<WPARAM>(std::tolower(static_cast<unsigned char>(menu_key))), 1);
  else
    PostMessageW(menu_window, WM_KEYDOWN, VK_ESCAPE, 1);
  SetTimer(nullptr, 0, 50, CloseMenu);
}

constexpr DWORD kDown = 0, kUp = KEYEVENTF_KEYUP;

}  // namespace

std::vector<MenuItemShown> ContextMenu(const TControl& Control, bool ByKeyboard, char AccessKey) {
  menu_shown.clear();
  menu_key = AccessKey;
  const UINT_PTR visit = SetTimer(nullptr, 0, 20, VisitMenu);
  if (ByKeyboard) {
    SendInputs({KeyInput(VK_SHIFT, kDown), KeyInput(VK_F10, kDown), KeyInput(VK_F10, kUp),
                KeyInput(VK_SHIFT, kUp)});
  } else {
    const POINT at = MiddleOf(Window(Control));
    SendInputs({MouseInput(at, MOUSEEVENTF_MOVE), MouseInput(at, MOUSEEVENTF_RIGHTDOWN),
                MouseInput(at, MOUSEEVENTF_RIGHTUP)});
  }
  HandleInput(500);
  KillTimer(nullptr, visit);  // where no menu opened
  return menu_shown;
}

void PressKey(const TForm& /*Form*/, char Key, TShiftState Shift) {
  std::vector<INPUT> inputs;
  std::vector<WORD> held;
  if ((Shift & ssShift) != 0) held.push_back(VK_SHIFT);
  if ((Shift & ssAlt) != 0) held.push_back(VK_MENU);
  if ((Shift & ssCtrl) != 0) held.push_back(VK_CONTROL);
  for (WORD key : held) inputs.push_back(KeyInput(key, kDown));
  // Windows' codes for letters, digits and the space bar are their characters'.
  inputs.push_back(KeyInput(static_cast<WORD>(Key), kDown));
  inputs.push_back(KeyInput(static_cast<WORD>(Key), kUp));
  for (WORD key : held) inputs.push_back(KeyInput(key, kUp));
  SendInputs(inputs);
  HandleInput(100);
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = win32::Narrow(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::string& Text) {
  // Owned by a window of its own, as another program's copy is.
  static const HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, nullptr, nullptr);
  const std::wstring text = win32::Widen(Text);
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

}  // namespace peer_probe
