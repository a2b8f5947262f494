// The Win32 panel: a window class of ours that paints its edge, bevels and caption, and tells
// screen readers of each new caption.
#include "Announcement.h"
#include "Appearance.h"
#include "Contrast.h"
#include "Scaling.h"
#include "Win32Accessibility.h"
#include "Win32Backend.h"
#include "Win32Dpi.h"

namespace win32 {
namespace {

// A rectangle of the panel's design pixels in screen pixels at Dpi: each edge scaled, so that
// neighbouring rectangles stay neighbours.
RECT ToRect(const appearance::Rect& Area, int Dpi) {
  return {scaling::Scaled(Area.Left, Dpi), scaling::Scaled(Area.Top, Dpi),
          scaling::Scaled(Area.Right, Dpi), scaling::Scaled(Area.Bottom, Dpi)};
}

UINT AlignmentFlag(TAlignment Alignment) {
  switch (Alignment) {
    case taLeftJustify:
      return DT_LEFT;
    case taRightJustify:
      return DT_RIGHT;
    case taCenter:
      return DT_CENTER;
  }
  return DT_CENTER;
}

class PanelPeer : public backend::ControlPeer {
 public:
  explicit PanelPeer(TPanel& Panel) : panel_(Panel) {
    // No WS_TABSTOP: the panel takes no focus.
    window_.Create(0, kPanelClass, WS_CHILD | WS_VISIBLE, ParentWindow(Panel), this,
                   "A panel could not be created.");
  }
  ~PanelPeer() override { UnmarkLiveRegion(window_.Get()); }

  void Attach(HWND Window) { window_.Attach(Window); }
  void* Handle() const override { return window_.Get(); }

  void Sync() override {
    SyncChild(window_.Get(), panel_, font_);
    InvalidateRect(window_.Get(), nullptr, FALSE);
    // The accessible name is the caption, and screen readers hear of the captions that
    // Announcement.h calls news.
    const std::wstring caption = Widen(panel_.Caption());
    if (news_.IsNews(panel_))
      AnnounceLiveRegion(window_.Get(), caption);
    else
      NameLiveRegion(window_.Get(), caption);
  }

  void Repaint() override { RepaintNow(window_.Get()); }

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    HWND window = window_.Get();
    switch (Message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        common::Guarded([this, dc] { Paint(dc); });
        EndPaint(window, &paint);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_.Get());
    }
    return DefWindowProcW(window, Message, WParam, LParam);
  }

 private:
  void Paint(HDC Dc) {
    // Drawn in design pixels, as the panel is defined, and scaled edge by edge: the bevels
    // grow with the DPI as the text does.
    const int dpi = LayoutDpi(window_.Get());
    const appearance::PanelLook look = appearance::LookOf(panel_, panel_.Width(), panel_.Height());
    for (const appearance::Fill& fill : look.Fills)
      FillWithColor(Dc, ToRect(fill.Area, dpi), fill.Color);
    RECT area = ToRect(look.CaptionArea, dpi);

    const std::wstring caption = Widen(panel_.Caption());
    HGDIOBJ previous_font = SelectObject(Dc, font_.Get());
    SetBkMode(Dc, TRANSPARENT);
    // The font's colour, unless it is hard to read on the face, as a high-contrast scheme's
    // white window text is on a display the form makes white.
    SetTextColor(Dc, contrast::ReadableText(ToColorRef(panel_.EffectiveFont().Color),
                                            ToColorRef(panel_.EffectiveColor())));
    DrawTextW(Dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              AlignmentFlag(panel_.Alignment) | DT_VCENTER | DT_SINGLELINE);
    SelectObject(Dc, previous_font);
  }

  TPanel& panel_;
  OwnedWindow window_;
  NativeFont font_;
  announcement::CaptionNews news_;
};

}  // namespace

LRESULT CALLBACK PanelWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Dispatch<PanelPeer>(Window, Message, WParam, LParam);
}

}  // namespace win32

std::unique_ptr<backend::ControlPeer> backend::NewPanelPeer(TPanel& Panel) {
  return std::make_unique<win32::PanelPeer>(Panel);
}
