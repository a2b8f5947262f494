// The Win32 form: a top-level window of our class, placed, shown and closed for a TForm.
#include "Appearance.h"
#include "Placement.h"
#include "Scaling.h"
#include "Win32Backend.h"
#include "Win32Dpi.h"
#include "Win32SystemMenu.h"

namespace win32 {
namespace {

constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The sizeable frame with the title bar's boxes the form asks for, and no scroll bars whatever
// the form's size.
DWORD FormStyle(const TForm& Form) {
  const appearance::FrameBoxes boxes = appearance::BoxesOf(Form.BorderIcons);
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (boxes.SystemMenu) style |= WS_SYSMENU;
  if (boxes.Minimize) style |= WS_MINIMIZEBOX;
  if (boxes.Maximize) style |= WS_MAXIMIZEBOX;
  return style;
}

// Moves the window into the topmost band above other windows, or out of it, where it is not
// there already: each move restacks the window, and Sync runs on every change of the form.
void KeepOnTop(HWND Window, bool OnTop) {
  const bool topmost = (GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (topmost == OnTop) return;
  SetWindowPos(Window, OnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

class FormPeer : public backend::FormPeer {
 public:
  explicit FormPeer(TForm& Form) : form_(Form) {
    // Unowned and top-level: the form itself carries the taskbar button, its caption and icon.
    window_.Create(kFormExStyle, kFormClass, FormStyle(Form), nullptr, this,
                   "The program's window could not be created.");
    // Laid out at the DPI of the monitor Windows made it on; the form is placed on the primary
    // monitor later, and a move to another DPI comes as WM_DPICHANGED.
    SetLayoutDpi(window_.Get(), MonitorDpi(window_.Get()));
    icons_.Apply(window_.Get(), LayoutDpi(window_.Get()));
  }
  ~FormPeer() override { ClearLayoutDpi(window_.Get()); }

  void Attach(HWND Window) { window_.Attach(Window); }
  void* Handle() const override { return window_.Get(); }

  void Sync() override {
    HWND window = window_.Get();
    const int dpi = LayoutDpi(window);
    SetWindowTextW(window, Widen(form_.Caption()).c_str());
    font_.Apply(window, form_.EffectiveFont(), dpi);
    RECT outer{0, 0, scaling::Scaled(form_.ClientWidth(), dpi),
               scaling::Scaled(form_.ClientHeight(), dpi)};
    // The outer size for the client size, by the style the window was made with and the frame
    // at its DPI.
    AdjustForDpi(outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                 static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    KeepOnTop(window, form_.FormStyle() == fsStayOnTop);
    InvalidateRect(window, nullptr, TRUE);
  }

  void Repaint() override { RepaintNow(window_.Get()); }

  void Show() override {
    if (!placed_) Place();
    ShowWindow(window_.Get(), SW_SHOWNORMAL);
    SetForegroundWindow(window_.Get());
  }

  void Hide() override { ShowWindow(window_.Get(), SW_HIDE); }

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

 private:
  // The place is decided once, when the form is first shown; later the user moves it.
  void Place() {
    HWND window = window_.Get();
    const int dpi = LayoutDpi(window);
    MoveToPosition();
    // Moved onto a monitor of another DPI, the window was laid out again at that DPI
    // (WM_DPICHANGED), and its new size needs a place of its own.
    if (LayoutDpi(window) != dpi) MoveToPosition();
    placed_ = true;
  }

  void MoveToPosition() {
    HWND window = window_.Get();
    RECT outer;
    GetWindowRect(window, &outer);
    const int dpi = LayoutDpi(window);
    int left = scaling::Scaled(form_.Left(), dpi), top = scaling::Scaled(form_.Top(), dpi);
    switch (form_.Position) {
      case poDefault:
        return;  // where Windows put it when it made the window
      case poDesigned:
        break;
      case poScreenCenter:
      case poDesktopCenter:
      case poMainFormCenter: {
        // A main form, and a form without one, is centred on the primary screen; this back end
        // has no owned forms to centre on a main form.
        const placement::Point centre = placement::Centered(
            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outer.right - outer.left,
            outer.bottom - outer.top, GetSystemMetrics(SM_XVIRTUALSCREEN),
            GetSystemMetrics(SM_YVIRTUALSCREEN));
        left = centre.X;
        top = centre.Y;
        break;
      }
    }
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // At a new DPI: the place and size Windows suggests, then the font and the controls at it.
  void MoveToDpi(int Dpi, const RECT& Suggested) {
    HWND window = window_.Get();
    SetLayoutDpi(window, Dpi);
    SetWindowPos(window, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    font_.Apply(window, form_.EffectiveFont(), Dpi);
    icons_.Apply(window, Dpi);
    for (TControl* control : form_.Controls())
      if (control->Peer() != nullptr) control->Peer()->Sync();
    InvalidateRect(window, nullptr, TRUE);
  }

  // The focused control when it is one of our push buttons, for Enter to click.
  HWND FocusedButton() const {
    HWND focus = GetFocus();
    if (focus == nullptr || GetParent(focus) != window_.Get()) return nullptr;
    const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 ? focus : nullptr;
  }

  TForm& form_;
  FormIcons icons_;  // before the window, which goes first and so never shows a freed icon
  OwnedWindow window_;
  NativeFont font_;
  SystemMenu system_menu_;
  HWND last_focus_ = nullptr;
  bool placed_ = false;
};

LRESULT FormPeer::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
  HWND window = window_.Get();
  if (system_menu_.HandleMessage(window, form_, Message, WParam, LParam)) return 0;
  switch (Message) {
    case WM_NCCREATE:
      ScaleFrameWithDpi(window);
      break;

    case WM_DPICHANGED: {
      // The new DPI is the same on both axes; Windows has the rectangle for it.
      const int dpi = LOWORD(WParam);
      const RECT suggested = *reinterpret_cast<const RECT*>(LParam);
      Deliver(window, [this, dpi, suggested] { MoveToDpi(dpi, suggested); });
      return 0;
    }

    case WM_CLOSE:
      // The close box, the system menu's Close, Alt+F4 and the task bar's Close: hide, and end
      // the loop for the main form. The window itself goes when the form object does.
      DeliverAfterInput(window, [this] { form_.Close(); });
      return 0;

    case WM_COMMAND:
      if (HIWORD(WParam) == BN_CLICKED && LParam != 0) {
        const int id = LOWORD(WParam);
        Deliver(window, [id] {
          if (TButton* button = ButtonWithId(id)) button->Click();
        });
        return 0;
      }
      break;

    case WM_CONTEXTMENU:
      if (OpenContextMenu(form_, window, reinterpret_cast<HWND>(WParam), LParam)) return 0;
      break;

    case kKeyPreviewMessage:
      return PreviewKeyInForm(form_, window, WParam);

    case DM_GETDEFID:
      // Asked by IsDialogMessageW on Enter: the focused button is the one to click.
      if (HWND button = FocusedButton()) return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
      return 0;

    case WM_ACTIVATE:
      // As a dialog does: keep the focused control on leaving, give it back on return, and
      // start with the first control in tab order.
      if (LOWORD(WParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) last_focus_ = focus;
      } else {
        HWND target = last_focus_ != nullptr && IsChild(window, last_focus_)
                          ? last_focus_
                          : GetNextDlgTabItem(window, nullptr, FALSE);
        if (target != nullptr) SetFocus(target);
      }
      return 0;

    case WM_SETTINGCHANGE:
      if (LParam != 0 && lstrcmpiW(reinterpret_cast<const wchar_t*>(LParam), L"intl") == 0)
        Deliver(window, [] { FormatSettings = backend::UserFormatSettings(); });
      break;

    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      FillWithColor(reinterpret_cast<HDC>(WParam), client, form_.EffectiveColor());
      return 1;
    }

    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.Get());
  }
  return DefWindowProcW(window, Message, WParam, LParam);
}

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Dispatch<FormPeer>(Window, Message, WParam, LParam);
}

}  // namespace win32

std::unique_ptr<backend::FormPeer> backend::NewFormPeer(TForm& Form) {
  return std::make_unique<win32::FormPeer>(Form);
}
