// The form's icons for Win32, from the icon group the executable carries as "MAINICON".
#include <iterator>

#include "Win32Backend.h"
#include "Win32Dpi.h"

namespace win32 {

FormIcons::~FormIcons() {
  for (HICON icon : icons_)
    if (icon != nullptr) DestroyIcon(icon);
}

void FormIcons::Apply(HWND Window, int Dpi) {
  const struct {
    WPARAM Kind;
    int Width, Height;
  } kinds[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                               MetricForDpi(kinds[i].Width, Dpi),
                                               MetricForDpi(kinds[i].Height, Dpi), 0));
    if (icon == nullptr) continue;  // the one the window has stays
    SendMessageW(Window, WM_SETICON, kinds[i].Kind, reinterpret_cast<LPARAM>(icon));
    if (icons_[i] != nullptr) DestroyIcon(icons_[i]);
    icons_[i] = icon;
  }
}

}  // namespace win32
