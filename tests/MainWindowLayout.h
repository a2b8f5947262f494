// What the main window must be: its title and client size, and its controls with their boxes,
// captions, tab order and native classes, written out once for every test that checks them.
// They are literals, not read from the form definition: they are what the window promises.
#pragma once

#include <array>

namespace main_window {

inline constexpr const char* kTitle = "簡易ストップウォッチ";
inline constexpr int kClientWidth = 284;
inline constexpr int kClientHeight = 113;

struct Control {
  const char* Name;
  int Left, Top, Width, Height;  // in the client area, in design pixels (those of 96 DPI)
  const char* Caption;           // before any click
  int TabOrder;
  bool TabStop;               // the keyboard's Tab stops on it
  const wchar_t* Win32Class;  // its window class on Win32
};

// In the definition's order, which is also the order of the native children and of the tab.
inline constexpr std::array<Control, 3> kControls = {{
    {"Button1", 44, 24, 75, 25, "スタート", 0, true, L"Button"},
    {"Button2", 44, 56, 75, 25, "ストップ", 1, true, L"Button"},
    {"Panel1", 140, 24, 105, 25, "Panel1", 2, false, L"TPanel"},
}};

}  // namespace main_window
