// Real input for the window system, as the keyboard and the mouse make it: shared by the
// Windows tests.
#pragma once

#include <windows.h>

#include <vector>

// A key pressed (Flags 0) or released (KEYEVENTF_KEYUP).
inline INPUT KeyInput(WORD Key, DWORD Flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = Key;
  input.ki.dwFlags = Flags;
  return input;
}

// A mouse event at a point of the primary screen, in the 0 to 65535 range SendInput takes.
inline INPUT MouseInput(POINT At, DWORD Flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(At.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(At.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = Flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

// A move to the point and a click of the left button there.
inline std::vector<INPUT> ClickInputs(POINT At) {
  return {MouseInput(At, MOUSEEVENTF_MOVE), MouseInput(At, MOUSEEVENTF_LEFTDOWN),
          MouseInput(At, MOUSEEVENTF_LEFTUP)};
}

// The middle of a window on the screen.
inline POINT MiddleOf(HWND Window) {
  RECT place;
  GetWindowRect(Window, &place);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

// Hands the input to the window system, which gives it to the foreground window; returns how
// many events it took.
inline UINT SendInputs(std::vector<INPUT> Inputs) {
  return SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT));
}
