// Fonts for the Win32 back end: a GDI font made for a framework font at the window's DPI.
#include <algorithm>

#include "Scaling.h"
#include "Win32Backend.h"

namespace win32 {

NativeFont::~NativeFont() {
  if (font_ != nullptr) DeleteObject(font_);
}

void NativeFont::Apply(HWND Window, const TFont& Font, int Dpi) {
  const bool same = font_ != nullptr && Font.Name == made_from_.Name &&
                    Font.Charset == made_from_.Charset && Font.Height == made_from_.Height &&
                    Font.Style == made_from_.Style && Dpi == made_at_dpi_;
  if (same) return;  // the colour is not part of a GDI font

  LOGFONTW description{};
  description.lfHeight = scaling::Scaled(Font.Height, Dpi);
  description.lfWeight = (Font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (Font.Style & fsItalic) != 0;
  description.lfUnderline = (Font.Style & fsUnderline) != 0;
  description.lfStrikeOut = (Font.Style & fsStrikeOut) != 0;
  // The framework's charsets are Windows' own numbers.
  static_assert(csDefault == DEFAULT_CHARSET && csShiftJIS == SHIFTJIS_CHARSET);
  description.lfCharSet = Font.Charset;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = Widen(Font.Name);
  const size_t length = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(face.begin(), length, description.lfFaceName);

  // A font that cannot be made leaves the window with the one it has.
  HFONT made = CreateFontIndirectW(&description);
  if (made == nullptr) return;
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = made;
  made_from_ = Font;
  made_at_dpi_ = Dpi;
}

}  // namespace win32
