// The display as a live region for screen readers (MSAA and UI Automation clients).
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// While Window is on the screen: marks it as a polite live region whose accessible object is
// static text named Text, where the system offers accessibility annotations (oleacc's property
// services; elsewhere it stays a plain window whose name is its window text), and tells screen
// readers that its name and content changed, so that they speak Text at once.
void ShowInLiveRegion(HWND Window, const std::wstring& Text);

// Takes any marks off before the window is destroyed: a later window may get the same handle.
void UnmarkLiveRegion(HWND Window);

}  // namespace win32
