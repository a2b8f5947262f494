// The peer probe for the Win32 back end: window styles, window rectangles, screen pixels, DPI.
#include "PeerProbe.h"

#include <windows.h>

namespace peer_probe {
namespace {

HWND Window(const TControl& Control) { return static_cast<HWND>(Control.Handle()); }

}  // namespace

Boxes FrameBoxes(const TForm& Form) {
  const auto style = static_cast<DWORD>(GetWindowLongW(Window(Form), GWL_STYLE));
  // Windows draws the minimise and maximise boxes only beside the system menu.
  const bool menu = (style & WS_SYSMENU) != 0;
  return {menu, menu && (style & WS_MINIMIZEBOX) != 0, menu && (style & WS_MAXIMIZEBOX) != 0};
}

Size ClientSize(const TForm& Form) {
  RECT client;
  GetClientRect(Window(Form), &client);
  return {client.right, client.bottom};
}

Size OuterSize(const TForm& Form) {
  RECT outer;
  GetWindowRect(Window(Form), &outer);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

Point Place(const TForm& Form) {
  RECT outer;
  GetWindowRect(Window(Form), &outer);
  return {outer.left, outer.top};
}

Size PrimaryScreen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Picture Capture(const TControl& Control) {
  HWND window = Window(Control);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client;
  GetClientRect(window, &client);
  Picture picture{client.right, client.bottom, {}};
  HDC dc = GetDC(window);
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      picture.Pixels.push_back(static_cast<std::uint32_t>(GetRValue(pixel)) << 16 |
                               static_cast<std::uint32_t>(GetGValue(pixel)) << 8 |
                               GetBValue(pixel));
    }
  ReleaseDC(window, dc);
  return picture;
}

int PixelsPerInch(const TForm& Form) {
  // Looked up: the probe runs where the program does, and Windows 7 lacks it.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window != nullptr) return static_cast<int>(get_dpi_for_window(Window(Form)));
  HDC dc = GetDC(Window(Form));
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(Window(Form), dc);
  return dpi;
}

int FontHeight(const TControl& Control) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(Window(Control), WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectW(handle, sizeof(font), &font) == 0) return 0;
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

}  // namespace peer_probe
