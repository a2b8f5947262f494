// The form's items in its window's system menu: made as the menu opens, chosen through Deliver.
#include "Win32SystemMenu.h"

#include <algorithm>
#include <string>

#include "Win32Backend.h"

namespace win32 {
namespace {

// The items' commands. Windows keeps the low four bits of WM_SYSCOMMAND's command for itself,
// and its own commands start at SC_SIZE (0xF000), so ours are steps of 16 below that.
constexpr UINT kCommandStep = 0x10;
constexpr UINT kSeparatorCommand = 0x1000;
constexpr UINT kFirstItemCommand = kSeparatorCommand + kCommandStep;
constexpr size_t kMostItems = (SC_SIZE - kFirstItemCommand) / kCommandStep;
// What the shell sends for a right click on the taskbar button; the headers do not name it.
constexpr UINT kPopupSystemMenu = 0x0313;

UINT CommandOf(size_t Index) { return kFirstItemCommand + static_cast<UINT>(Index) * kCommandStep; }

// Whether DefWindowProcW is about to open the system menu for the message: Alt+Space or Alt
// (SC_KEYMENU), a click on the icon (SC_MOUSEMENU), a right click on the title bar
// (WM_CONTEXTMENU) and one on the taskbar button.
bool OpensTheMenu(UINT Message, WPARAM WParam) {
  if (Message == WM_SYSCOMMAND) {
    const WPARAM command = WParam & 0xFFF0;
    return command == SC_KEYMENU || command == SC_MOUSEMENU;
  }
  return Message == WM_CONTEXTMENU || Message == kPopupSystemMenu;
}

}  // namespace

bool SystemMenu::HandleMessage(HWND Window, TForm& Form, UINT Message, WPARAM WParam,
                               LPARAM LParam) {
  if (OpensTheMenu(Message, WParam)) {
    // The window's own copy, made once, and then the one that opens: the shared one is the
    // system's and stays as it is.
    GetSystemMenu(Window, FALSE);
    return false;
  }
  if (Message == WM_INITMENUPOPUP && HIWORD(LParam) != 0) {
    const auto menu = reinterpret_cast<HMENU>(WParam);
    // Filled only where it is the window's own; any other way in makes the copy for next time.
    if (menu == GetSystemMenu(Window, FALSE))
      common::Guarded([this, menu, &Form] { Fill(menu, Form); });
    return false;
  }
  if (Message == WM_SYSCOMMAND) {
    const WPARAM command = WParam & 0xFFF0;
    if (command < kFirstItemCommand || command >= CommandOf(shown_.size())) return false;
    TMenuItem* chosen = shown_[(command - kFirstItemCommand) / kCommandStep];
    Deliver(Window, [&Form, chosen] {
      // Still the form's when the choice is handled: a handler before it may have destroyed it.
      const std::vector<TMenuItem*>& items = Form.SystemMenuItems();
      if (std::find(items.begin(), items.end(), chosen) != items.end()) chosen->Click();
    });
    return true;
  }
  return false;
}

void SystemMenu::Fill(HMENU Menu, const TForm& Form) {
  for (size_t i = 0; i < shown_.size(); ++i) DeleteMenu(Menu, CommandOf(i), MF_BYCOMMAND);
  DeleteMenu(Menu, kSeparatorCommand, MF_BYCOMMAND);
  shown_ = Form.SystemMenuItems();
  shown_.resize(std::min(shown_.size(), kMostItems));
  if (shown_.empty()) return;
  AppendMenuW(Menu, MF_SEPARATOR, kSeparatorCommand, nullptr);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const TMenuItem& item = *shown_[i];
    // A menu string marks its access key with '&', as the item's caption does.
    const std::wstring caption = Widen(item.Caption());
    const UINT state =
        (item.Checked() ? MF_CHECKED : MF_UNCHECKED) | (item.Enabled() ? MF_ENABLED : MF_GRAYED);
    AppendMenuW(Menu, MF_STRING | state, CommandOf(i), caption.c_str());
  }
}

}  // namespace win32
