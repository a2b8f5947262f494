// The items a form adds to its window's system menu, put in as the menu opens and chosen there.
#pragma once

#include <windows.h>

#include <vector>

#include "Framework.h"

namespace win32 {

// A form window's part in its system menu. Windows lends a window the system's shared menu
// until the window asks for a copy of its own, so the copy is made only as the menu is about to
// open, and not at start; each time it opens, the form's items go in after Windows' own and a
// separator, with their captions, check marks and greying as they are then.
class SystemMenu {
 public:
  // Takes the form window's messages that open the system menu or choose one of the form's
  // items in it: true where the window procedure is to return 0 without DefWindowProcW.
  bool HandleMessage(HWND Window, TForm& Form, UINT Message, WPARAM WParam, LPARAM LParam);

 private:
  void Fill(HMENU Menu, const TForm& Form);

  std::vector<TMenuItem*> shown_;  // the items as the menu last showed them, by command
};

}  // namespace win32
