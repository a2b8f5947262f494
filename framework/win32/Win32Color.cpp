// Colours for the Win32 back end: RGB values as they are, system colours from Windows' own.
#include "Win32Backend.h"

namespace win32 {
namespace {

// The Windows element that holds a system colour: each has its own, none is a fallback.
int SystemColorIndex(TSystemColor Element) {
  switch (Element) {
    case TSystemColor::WindowText:
      return COLOR_WINDOWTEXT;
    case TSystemColor::BtnFace:
      return COLOR_BTNFACE;
    case TSystemColor::BtnShadow:
      return COLOR_BTNSHADOW;
    case TSystemColor::BtnText:
      return COLOR_BTNTEXT;
    case TSystemColor::BtnHighlight:
      return COLOR_BTNHIGHLIGHT;
  }
  // Only SystemColor makes system colours, so this is a colour made some other way.
  throw Exception("not one of the framework's system colours");
}

}  // namespace

COLORREF ToColorRef(TColor Color) {
  if (IsSystemColor(Color)) return GetSysColor(SystemColorIndex(SystemColorOf(Color)));
  return Color;  // already 0x00BBGGRR
}

void FillWithColor(HDC Dc, const RECT& Rect, TColor Color) {
  SetDCBrushColor(Dc, ToColorRef(Color));
  FillRect(Dc, &Rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace win32
