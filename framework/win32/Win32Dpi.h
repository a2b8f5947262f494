// The resolution a form is laid out at, and the frame for it, on every Windows from 7 on.
//
// A form and its controls are laid out at one DPI, the form's: the one of the monitor it opens
// on, and later the one WM_DPICHANGED gives when it moves to a monitor of another. The form
// records it on its window; its controls read it from there.
#pragma once

#include <windows.h>

namespace win32 {

// The DPI Windows gives the window's monitor now: the window's own where Windows knows it (10),
// else the monitor's (8.1), else the system's (7).
int MonitorDpi(HWND Window);

// The DPI the form holding Window (or Window itself, a form) is laid out at; the system's while
// none is recorded.
int LayoutDpi(HWND Window);
void SetLayoutDpi(HWND Form, int Dpi);
// Removes the record; before the form's window is destroyed.
void ClearLayoutDpi(HWND Form);

// A system metric of a size (SM_CXICON, ...) at Dpi: Windows' own for that DPI where it has them
// by DPI (10), else the system's, scaled from the system's DPI.
int MetricForDpi(int Metric, int Dpi);

// AdjustWindowRectEx with the frame's metrics at Dpi, where Windows has them by DPI (10).
void AdjustForDpi(RECT& Rect, DWORD Style, DWORD ExStyle, int Dpi);

// Asks Windows to scale the frame with the window's DPI; at WM_NCCREATE. Windows does that by
// itself for per-monitor v2 awareness; this is for the first per-monitor awareness (10 before
// 1703), and nothing where it is missing.
void ScaleFrameWithDpi(HWND Window);

}  // namespace win32
