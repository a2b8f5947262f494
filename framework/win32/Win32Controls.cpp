// The Win32 controls: the system push button for TButton, a window class of ours for TPanel.
#include "Appearance.h"
#include "Contrast.h"
#include "Scaling.h"
#include "Win32Accessibility.h"
#include "Win32Backend.h"
#include "Win32Dpi.h"

#include <map>

namespace win32 {
namespace {

// The push buttons by control ID, which WM_COMMAND names the clicked one by. IDs start above
// IDOK and IDCANCEL, which the dialog keyboard handling sends for Enter and Esc, so that neither
// is taken for one of our buttons; a freed ID is given out again, so they stay in the 16 bits
// WM_COMMAND carries.
constexpr int kFirstButtonId = 100;

std::map<int, TButton*>& ButtonIds() {
  static std::map<int, TButton*> ids;
  return ids;
}

int NewButtonId(TButton& Button) {
  int id = kFirstButtonId;
  for (const auto& entry : ButtonIds()) {
    if (entry.first != id) break;
    ++id;
  }
  ButtonIds().emplace(id, &Button);
  return id;
}

HWND ParentWindow(const TControl& Control) {
  HWND parent =
      Control.Parent() != nullptr ? static_cast<HWND>(Control.Parent()->Handle()) : nullptr;
  if (parent == nullptr) throw EPlatformError("A control was shown without a window to hold it.");
  return parent;
}

// Gives a child window its control's place, caption and font, at its form's DPI. The window
// text is the caption for the panel too, so that WM_GETTEXT (automation, screen readers) reads
// what it shows.
void SyncChild(HWND Window, const TControl& Control, NativeFont& Font) {
  const int dpi = LayoutDpi(Window);
  SetWindowPos(Window, nullptr, scaling::Scaled(Control.Left(), dpi),
               scaling::Scaled(Control.Top(), dpi), scaling::Scaled(Control.Width(), dpi),
               scaling::Scaled(Control.Height(), dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(Window, Widen(Control.Caption()).c_str());
  Font.Apply(Window, Control.EffectiveFont(), dpi);
}

class ButtonWindow : public backend::ControlPeer {
 public:
  explicit ButtonWindow(TButton& Button) : button_(Button), id_(NewButtonId(Button)) {
    window_.Attach(CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        ParentWindow(Button), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
        GetModuleHandleW(nullptr), nullptr));
    if (window_.Get() == nullptr) {
      ButtonIds().erase(id_);
      throw EPlatformError("A button could not be created.");
    }
  }
  ~ButtonWindow() override { ButtonIds().erase(id_); }

  void* Handle() const override { return window_.Get(); }

  void Sync() override { SyncChild(window_.Get(), button_, font_); }

  void Repaint() override { RepaintNow(window_.Get()); }

 private:
  TButton& button_;
  const int id_;
  OwnedWindow window_;
  NativeFont font_;
};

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

class PanelWindow : public backend::ControlPeer {
 public:
  explicit PanelWindow(TPanel& Panel) : panel_(Panel) {
    // No WS_TABSTOP: the panel takes no focus.
    window_.Create(0, kPanelClass, WS_CHILD | WS_VISIBLE, ParentWindow(Panel), this,
                   "A panel could not be created.");
  }
  ~PanelWindow() override { UnmarkLiveRegion(window_.Get()); }

  void Attach(HWND Window) { window_.Attach(Window); }
  void* Handle() const override { return window_.Get(); }

  void Sync() override {
    SyncChild(window_.Get(), panel_, font_);
    InvalidateRect(window_.Get(), nullptr, FALSE);
    // Screen readers hear of a new caption, not of a new place or font.
    std::wstring caption = Widen(panel_.Caption());
    if (caption != announced_) {
      announced_ = std::move(caption);
      ShowInLiveRegion(window_.Get(), announced_);
    }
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
  std::wstring announced_;  // the caption screen readers were last told of
};

}  // namespace

TButton* ButtonWithId(int Id) {
  const auto found = ButtonIds().find(Id);
  return found != ButtonIds().end() ? found->second : nullptr;
}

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
