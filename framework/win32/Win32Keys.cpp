// The Win32 back end's key preview: the message loop shows each key pressed in a form to the
// form's window before the control with the focus gets it.
#include <memory>

#include "Keys.h"
#include "Win32Backend.h"

namespace win32 {
namespace {

// The key as TKeyEvent names it, or 0 for one the form does not see.
char KeyOf(WPARAM VirtualKey) {
  if ((VirtualKey >= 'A' && VirtualKey <= 'Z') || (VirtualKey >= '0' && VirtualKey <= '9') ||
      VirtualKey == VK_SPACE)
    return static_cast<char>(VirtualKey);  // Windows' codes for these are their characters'
  return 0;
}

bool Down(int VirtualKey) { return (GetKeyState(VirtualKey) & 0x8000) != 0; }

}  // namespace

bool PreviewKey(HWND FormWindow, const MSG& Message) {
  if (Message.message != WM_KEYDOWN && Message.message != WM_SYSKEYDOWN) return false;
  if (KeyOf(Message.wParam) == 0) return false;
  return SendMessageW(FormWindow, kKeyPreviewMessage, Message.wParam, 0) != 0;
}

LRESULT PreviewKeyInForm(TForm& Form, HWND FormWindow, WPARAM VirtualKey) {
  // The key state read now is the one of the key's own message, which the loop has just taken.
  TShiftState shift = 0;
  if (Down(VK_SHIFT)) shift |= ssShift;
  if (Down(VK_MENU)) shift |= ssAlt;
  if (Down(VK_CONTROL)) shift |= ssCtrl;
  // Shared, since a delivery kept for after a hold runs once this has returned; the key then
  // goes on to its control. The hold leaves keys in the queue, so only keys sent from inside
  // the program meet one.
  auto taken = std::make_shared<bool>(false);
  Deliver(FormWindow, [&Form, VirtualKey, shift, taken] {
    *taken = keys::Preview(Form, KeyOf(VirtualKey), shift);
  });
  return *taken ? 1 : 0;
}

}  // namespace win32
