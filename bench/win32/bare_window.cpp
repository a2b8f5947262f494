// The floor for the stopwatch's start-up: a bare Win32 window with its three controls, their font
// and the same common controls 6 manifest, and nothing else (no icon, no version information, no
// form definition to read).
#include <windows.h>

#include <commctrl.h>

#include "FormLayout.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The default handling would destroy the window without posting WM_QUIT, leaving the message
  // loop waiting for good; here the window outlives the loop and wWinMain destroys it.
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND Child(HWND parent, const wchar_t* class_name, const wchar_t* text, DWORD style,
           const form_layout::Box& box, HFONT font) {
  HWND child =
      CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE | style, box.Left, box.Top,
                      box.Width, box.Height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The control only borrows the font, so the caller must keep it alive as long as the control;
  // FALSE asks for no redraw.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = L"BareWindow";
  RegisterClassExW(&window_class);

  constexpr DWORD style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  // The layout gives the client area, and the frame grows outwards from it: with edges 8 pixels
  // wide, left becomes -8 and right ClientWidth + 8, hence the subtractions below.
  RECT outer{0, 0, form_layout::ClientWidth, form_layout::ClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND window = CreateWindowExW(0, L"BareWindow", L"簡易ストップウォッチ", style, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
  // A negative height asks for 12-pixel characters; a positive one would count the internal
  // leading too.
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                           0, L"ＭＳ ゴシック");
  Child(window, L"BUTTON", L"スタート", WS_TABSTOP | BS_PUSHBUTTON, form_layout::Button1, font);
  Child(window, L"BUTTON", L"ストップ", WS_TABSTOP | BS_PUSHBUTTON, form_layout::Button2, font);
  Child(window, L"STATIC", L"Panel1", SS_RIGHT | SS_CENTERIMAGE | WS_BORDER, form_layout::Panel1,
        font);
  // The style lacks WS_VISIBLE, so the window first appears here, with its controls already in
  // place.
  ShowWindow(window, show);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Moves the focus on Tab; a message it takes is already dispatched and must not be dispatched
    // again.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Destroys the controls too, so that none still uses the font when it is deleted.
  DestroyWindow(window);
  DeleteObject(font);
  return 0;
}
