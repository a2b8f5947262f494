// The Win32 controls: the system push button for TButton, a window class of ours for TPanel.
#include "Contrast.h"
#include "Win32Backend.h"

namespace win32 {
namespace {

HWND ParentWindow(const TControl& Control) {
  HWND parent =
      Control.Parent() != nullptr ? static_cast<HWND>(Control.Parent()->Handle()) : nullptr;
  if (parent == nullptr) throw EPlatformError("A control was shown without a window to hold it.");
  return parent;
}

// Gives a child window its control's place, caption and font. The window text is the caption
// for the panel too, so that WM_GETTEXT (automation, screen readers) reads what it shows.
void SyncChild(HWND Window, const TControl& Control, NativeFont& Font) {
  SetWindowPos(Window, nullptr, Control.Left(), Control.Top(), Control.Width(), Control.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(Window, Widen(Control.Caption()).c_str());
  Font.Apply(Window, Control.EffectiveFont());
}

class ButtonWindow : public backend::ControlPeer {
 public:
  explicit ButtonWindow(TButton& Button) : button_(Button) {
    // Identifiers start above IDOK and IDCANCEL, which the dialog keyboard handling sends for
    // Enter and Esc, so that neither is taken for one of our buttons.
    static int next_id = 100;
    window_.Attach(CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        ParentWindow(Button), reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id++)),
        GetModuleHandleW(nullptr), nullptr));
    if (window_.Get() == nullptr) throw EPlatformError("A button could not be created.");
  }

  void* Handle() const override { return window_.Get(); }

  void Sync() override { SyncChild(window_.Get(), button_, font_); }

  void Repaint() override { RepaintNow(window_.Get()); }

 private:
  TButton& button_;
  OwnedWindow window_;
  NativeFont font_;
};

// The bevel kind's edge: etched on all four sides, 2 pixels wide; soft and flat are variants.
UINT EdgeFlags(TBevelKind Kind) {
  switch (Kind) {
    case bkNone:
      return 0;
    case bkTile:
      return BF_RECT;
    case bkSoft:
      return BF_RECT | BF_SOFT;
    case bkFlat:
      return BF_RECT | BF_FLAT;
  }
  return 0;
}

// Draws Width one-pixel frames inside Rect, top and left in one colour, bottom and right in the
// other, and leaves Rect as the area inside them.
void DrawFrame(HDC Dc, RECT& Rect, TColor TopLeft, TColor BottomRight, int Width) {
  for (int i = 0; i < Width && Rect.right - Rect.left > 1 && Rect.bottom - Rect.top > 1; ++i) {
    FillWithColor(Dc, {Rect.left, Rect.top, Rect.right - 1, Rect.top + 1}, TopLeft);
    FillWithColor(Dc, {Rect.left, Rect.top, Rect.left + 1, Rect.bottom - 1}, TopLeft);
    FillWithColor(Dc, {Rect.right - 1, Rect.top, Rect.right, Rect.bottom}, BottomRight);
    FillWithColor(Dc, {Rect.left, Rect.bottom - 1, Rect.right, Rect.bottom}, BottomRight);
    InflateRect(&Rect, -1, -1);
  }
}

void DrawBevel(HDC Dc, RECT& Rect, TBevelCut Cut, int Width, TColor Face) {
  switch (Cut) {
    case bvNone:
      return;
    case bvLowered:
      DrawFrame(Dc, Rect, clBtnShadow, clBtnHighlight, Width);
      return;
    case bvRaised:
      DrawFrame(Dc, Rect, clBtnHighlight, clBtnShadow, Width);
      return;
    case bvSpace:
      DrawFrame(Dc, Rect, Face, Face, Width);
      return;
  }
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

class PanelWindow : public backend::ControlPeer {
 public:
  explicit PanelWindow(TPanel& Panel) : panel_(Panel) {
    // No WS_TABSTOP: the panel takes no focus.
    window_.Create(0, kPanelClass, WS_CHILD | WS_VISIBLE, ParentWindow(Panel), this,
                   "A panel could not be created.");
  }

  void Attach(HWND Window) { window_.Attach(Window); }
  void* Handle() const override { return window_.Get(); }

  void Sync() override {
    SyncChild(window_.Get(), panel_, font_);
    InvalidateRect(window_.Get(), nullptr, FALSE);
  }

  void Repaint() override { RepaintNow(window_.Get()); }

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    HWND window = window_.Get();
    switch (Message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        backend::Guarded([this, dc] { Paint(dc); });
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
    RECT area;
    GetClientRect(window_.Get(), &area);
    const TColor face = panel_.EffectiveColor();
    FillWithColor(Dc, area, face);
    if (panel_.BevelKind != bkNone)
      DrawEdge(Dc, &area, EDGE_ETCHED, EdgeFlags(panel_.BevelKind) | BF_ADJUST);
    DrawBevel(Dc, area, panel_.BevelOuter, panel_.BevelWidth, face);
    DrawBevel(Dc, area, panel_.BevelInner, panel_.BevelWidth, face);

    const std::wstring caption = Widen(panel_.Caption());
    HGDIOBJ previous_font = SelectObject(Dc, font_.Get());
    SetBkMode(Dc, TRANSPARENT);
    // The font's colour, unless it is hard to read on the face, as a high-contrast scheme's
    // white window text is on a display the form makes white.
    SetTextColor(
        Dc, contrast::ReadableText(ToColorRef(panel_.EffectiveFont().Color), ToColorRef(face)));
    DrawTextW(Dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              AlignmentFlag(panel_.Alignment) | DT_VCENTER | DT_SINGLELINE);
    SelectObject(Dc, previous_font);
  }

  TPanel& panel_;
  OwnedWindow window_;
  NativeFont font_;
};

}  // namespace

LRESULT CALLBACK PanelWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Dispatch<PanelWindow>(Window, Message, WParam, LParam);
}

}  // namespace win32

std::unique_ptr<backend::ControlPeer> backend::NewButtonPeer(TButton& Button) {
  return std::make_unique<win32::ButtonWindow>(Button);
}

std::unique_ptr<backend::ControlPeer> backend::NewPanelPeer(TPanel& Panel) {
  return std::make_unique<win32::PanelWindow>(Panel);
}
