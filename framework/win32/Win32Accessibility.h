// The display as a live region for screen readers (MSAA and UI Automation clients).
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// Marks Window as a polite live region whose accessible object is static text named Text, where
// the system offers accessibility annotations (oleacc's property services; elsewhere it stays a
// plain window whose name is its window text), and tells screen readers that its name and
// content changed, so that they speak Text at once.
void AnnounceLiveRegion(HWND Window, const std::wstring& Text);

// Names Window Text without a word to screen readers: where it is marked, its mark gives it the
// name; elsewhere its name is its window text, which the caller made Text.
void NameLiveRegion(HWND Window, const std::wstring& Text);

// Takes any marks off before the window is destroyed: a later window may get the same handle.
void UnmarkLiveRegion(HWND Window);

}  // namespace win32
