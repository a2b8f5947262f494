// Reaches a form's context menu, key preview and the clipboard as the user and other programs
// do, and reads back what the back end shows of them. One implementation per back end, in the
// peer probe's library.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Framework.h"

namespace peer_probe {

// An item of a native menu as it is shown: its caption as given (with its '&').
struct MenuItemShown {
  std::string Caption;
  bool Enabled = false;
  bool Checked = false;
  bool operator==(const MenuItemShown&) const = default;
};

// Asks for a context menu as the window system passes on the user's request: a right click in
// the middle of Control, or with ByKeyboard the keyboard's request (Shift+F10) wherever the
// focus is in Control's form. Lets the back end open the menu and reads the items it shows,
// then presses AccessKey in it, or Escape for 0, and lets the back end handle that. No items
// where no menu opened.
std::vector<MenuItemShown> ContextMenu(const TControl& Control, bool ByKeyboard, char AccessKey);

// Presses and releases Key (a letter, a digit or ' ') with the modifiers of Shift held, on the
// focused control of the form, as the keyboard does, and lets the back end handle it.
void PressKey(const TForm& Form, char Key, TShiftState Shift);

// The clipboard's plain text as another program pastes it (empty where it holds none), and
// text put on it as another program copies it.
std::string ClipboardText();
void SetClipboardText(const std::string& Text);

// For GoogleTest's messages.
inline void PrintTo(const MenuItemShown& Item, std::ostream* Out) {
  *Out << '"' << Item.Caption << '"' << (Item.Enabled ? "" : " greyed")
       << (Item.Checked ? " checked" : "");
}

}  // namespace peer_probe
