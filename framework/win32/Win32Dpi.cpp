// The form's DPI and the frame for it; the functions newer than Windows 7 are looked up.
#include "Win32Dpi.h"

#include "Scaling.h"
#include "Win32Backend.h"

namespace win32 {
namespace {

// Set on the form's window; the value is the DPI itself.
constexpr wchar_t kLayoutDpiProperty[] = L"FormLayoutDpi";

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

// Reads the DPI from the screen's device context. The result is above zero even when no context is
// to be had, since MetricForDpi divides by it.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : scaling::kDesignDpi;
}

int MonitorDpiOf(HWND Window) {
  // shcore is not on Windows 7, and not loaded by this program otherwise: only looked for where
  // the window's own DPI is unknown.
  static const auto get_dpi_for_monitor = [] {
    // Looked up on the first call only. The library is not freed here, so the kept pointer stays
    // valid.
    return LibraryFunction<GetDpiForMonitorFunction>(LoadSystemLibrary(L"shcore.dll"),
                                                     "GetDpiForMonitor");
  }();
  UINT x = 0, y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (get_dpi_for_monitor != nullptr &&
      SUCCEEDED(get_dpi_for_monitor(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST),
                                    kEffectiveDpi, &x, &y)) &&
      x > 0)
    return static_cast<int>(x);
  return SystemDpi();
}

}  // namespace

// Tries the most exact source first; a zero from GetDpiForWindow, its answer for an invalid
// window, also falls through to the monitor's DPI.
int MonitorDpi(HWND Window) {
  static const auto get_dpi_for_window =
      LibraryFunction<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  if (get_dpi_for_window != nullptr) {
    const UINT dpi = get_dpi_for_window(Window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return MonitorDpiOf(Window);
}

// GA_ROOT climbs from a control to its top-level form and gives a form itself, so both read the
// same record. A missing property reads as null, hence 0, and gives way to the system's DPI.
int LayoutDpi(HWND Window) {
  HWND form = GetAncestor(Window, GA_ROOT);
  const auto dpi =
      reinterpret_cast<INT_PTR>(GetPropW(form != nullptr ? form : Window, kLayoutDpiProperty));
  return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

// The number itself is stored in place of a handle, so there is nothing to free. On a DPI change
// it must be set before the controls sync, as they size themselves by it.
void SetLayoutDpi(HWND Form, int Dpi) {
  SetPropW(Form, kLayoutDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(Dpi)));
}

void ClearLayoutDpi(HWND Form) { RemovePropW(Form, kLayoutDpiProperty); }

int MetricForDpi(int Metric, int Dpi) {
  static const auto metric_for_dpi = LibraryFunction<GetSystemMetricsForDpiFunction>(
      GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
  if (metric_for_dpi != nullptr) return metric_for_dpi(Metric, static_cast<UINT>(Dpi));
  // For example, a 32 pixel icon on a 96 DPI system becomes 32 * 144 / 96 = 48 at 144 DPI.
  return MulDiv(GetSystemMetrics(Metric), Dpi, SystemDpi());
}

// Grows a client rectangle to the outer one in place, for a window without a menu. Left and top
// can turn negative, so the size is the difference of the edges.
void AdjustForDpi(RECT& Rect, DWORD Style, DWORD ExStyle, int Dpi) {
  static const auto adjust_for_dpi = LibraryFunction<AdjustWindowRectExForDpiFunction>(
      GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi");
  if (adjust_for_dpi != nullptr &&
      adjust_for_dpi(&Rect, Style, FALSE, ExStyle, static_cast<UINT>(Dpi)))
    return;
  // Windows 7 and 8.1 have the system's frame only.
  AdjustWindowRectEx(&Rect, Style, FALSE, ExStyle);
}

void ScaleFrameWithDpi(HWND Window) {
  static const auto enable = LibraryFunction<EnableNonClientDpiScalingFunction>(
      GetModuleHandleW(L"user32.dll"), "EnableNonClientDpiScaling");
  if (enable != nullptr) enable(Window);
}

}  // namespace win32
