// The Win32 back end's internal pieces, shared by its source files.
//
// Contract: implements framework/common/Backend.h with plain Win32 (user32, gdi32, comctl32,
// and ole32, loaded at the first announcement, for oleacc's accessibility annotations where the
// system has them),
// all but RegisterResource: the resources are the executable's own (RT_RCDATA, from the .rc).
// Strings are UTF-8 in the framework and UTF-16 here; every Win32 call is the wide (W) one. The
// back end's own pieces are in namespace win32; the functions of the contract it defines keep the
// contract's namespace, backend.
//
// Implemented:
//  - TForm: a registered window class ("TForm"), caption, the title bar's boxes from BorderIcons
//    and a sizeable frame, no scroll bars; client size, colour and font from the form; placed by
//    its Position; taskbar button and icons ("MAINICON", of the sizes for the form's DPI) on the
//    form itself; fsStayOnTop in the topmost band (HWND_TOPMOST, WS_EX_TOPMOST).
//  - The form's window menu items in its system menu (Win32SystemMenu.h), after Windows' own:
//    the window's own copy of the menu made as the menu is about to open, the items put in with
//    their captions, check marks and greying each time it opens; WM_SYSCOMMAND -> Click().
//  - TButton: the system push button (common controls version 6), with a control ID of its own;
//    WM_COMMAND's BN_CLICKED names the button by it -> Click().
//  - TPanel: a window class of ours ("TPanel") painting the look of Appearance.h and the
//    caption; its window text is its caption, so WM_GETTEXT reads the display. It is a polite
//    live region of static text for screen readers (Win32Accessibility.h), named by its caption;
//    each caption that Announcement.h calls news raises the name-change and live-region-changed
//    WinEvents.
//  - Keyboard like a dialog: IsDialogMessageW in the loop, focus to the first tab stop on
//    activation, Enter clicks the focused button.
//  - Context menus (Win32Menu.cpp): WM_CONTEXTMENU, which Windows sends for a right click, the
//    Menu key and Shift+F10, opens a popup menu made at the request from the items, greyed and
//    checked as OnPopup leaves them, tracked with TrackPopupMenuEx and destroyed when it closes;
//    screen readers read it through MSAA as Windows' own menus.
//  - Key preview (Win32Keys.cpp): the message loop sends each key pressed in a form to the form's
//    window first (kKeyPreviewMessage); a key the form takes is not dispatched.
//  - The clipboard (Win32Clipboard.cpp): CF_UNICODETEXT through a message-only window made at
//    the first copy; a clipboard another program holds open is tried again kClipboardAttempts
//    times.
//  - WM_SETTINGCHANGE "intl": the global FormatSettings is read again ("." for an absurd
//    decimal separator).
//  - Resources (RT_RCDATA), executable title, error reports (on stderr after the program's
//    message prefix, or in a message box titled by Application->Title); where a Win32 call
//    failed, the sentence ends with the system's reason (SystemError.h).
//  - System colours: each TSystemColor read from its own COLOR_* element by GetSysColor.
//  - DPI: the form and its controls laid out at the form's DPI (Win32Dpi.h), places, sizes,
//    font heights and the panel's edges scaled from the definition's 96; WM_DPICHANGED takes
//    Windows' new rectangle and lays the controls out again.
//  - The tone's hold (Win32Hold.cpp): the tone sounds on a thread of its own while the window's
//    thread goes on painting and answering sent messages (screen readers' questions among them)
//    and takes no user input; what would run framework code meanwhile (clicks, close requests,
//    setting and DPI changes) waits in Deliver until the hold has ended.
//  - A named mutex held while the program runs, for its installer and uninstaller to find; its
//    name comes from Identity.h.
// Not implemented: scroll bars, owned (non-main) form placement.
//
// Files, named by concern as in every back end:
//  - Win32Form.cpp, Win32Button.cpp, Win32Panel.cpp: the peers of TForm, TButton and TPanel;
//  - Win32Font.cpp: fonts; Win32Color.cpp: colours, system colours among them;
//  - Win32Hold.cpp: the tone's hold and Deliver, the gate into framework code;
//    Win32Accessibility.cpp: what screen readers see;
//  - Win32Menu.cpp: context menus; Win32Keys.cpp: the key preview; Win32Clipboard.cpp: the
//    clipboard;
//  - Win32Platform.cpp: window classes, the message loop, error reports, format settings,
//    resources, the executable's title, and what the peers' windows share;
//  - Win32Icon.cpp: the form's icons, from the executable's own icon group;
//  - Win32Entry.cpp: the process entry;
//  - Win32's alone: Win32Dpi.cpp, layout at the monitor's DPI; Win32Libraries.cpp, system
//    libraries loaded on first need; Win32Running.cpp, the mutex of a running copy;
//    Win32StdlibReplacements.cpp, the executable's own versions of functions of the C++
//    standard library, and Win32ThreadRuntime.cpp, of its thread support; Win32SystemMenu.cpp,
//    the form's items in the system menu.
//
// State: what the back end keeps from one call to the next is one win32::Platform, the only
// one while a session lives: backend::InitializePlatform makes it whole (and refuses while one
// lives), backend::FinalizePlatform destroys it whole, so a session after it starts afresh. What
// lasts the process instead, and why: the mark of a running copy (Win32Running.cpp), and the
// system's own functions looked up once (Win32Dpi.cpp), which are the same in every session.
// Each peer keeps its own window, font and icons.
//
// Names: a concern's peer is named for it, as in every back end (FormPeer, ButtonPeer,
// PanelPeer); its window procedure is the class's (FormWindowProc, PanelWindowProc).
//
// Window procedures reach the peer through GWLP_USERDATA, set at WM_NCCREATE and cleared
// before the window is destroyed. Every call from a window procedure into framework code goes
// through Deliver (and so through common::Guarded), but painting and erasing: they only read
// the controls, and must go on during the hold. Dispatch runs each window procedure's whole
// handling through common::Guarded too, so that no exception leaves one.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "Framework.h"
#include "Runtime.h"

namespace win32 {

inline constexpr wchar_t kFormClass[] = L"TForm";
inline constexpr wchar_t kPanelClass[] = L"TPanel";

// An entry into framework code that the hold keeps (Win32Hold.cpp): the window it came to, what
// it runs, and whether it waits for the input made before it.
struct Delivery {
  HWND Context;
  std::function<void()> Action;
  bool AfterInput;
};

// oleacc's property services (Win32Accessibility.cpp), and what frees them.
class PropertyServices;
struct PropertyServicesRelease {
  void operator()(PropertyServices* Services) const;
};

// Everything the back end keeps from one call to the next, in one place: made by
// backend::InitializePlatform and destroyed whole by backend::FinalizePlatform, so that an
// InitializePlatform after it starts afresh, as the first one did.
struct Platform {
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  // Gives back to Windows what the members hold: the clipboard's window and the window classes.
  ~Platform();

  // The window classes (Win32Platform.cpp); 0 for one not registered.
  ATOM FormClass = 0;
  ATOM PanelClass = 0;
  // The hold (Win32Hold.cpp): whether it lasts, what it keeps, and what it sent back to the
  // windows afterwards, by the serial number their message carries (a timer's is never 0).
  bool Holding = false;
  std::vector<Delivery> Held;
  std::map<WPARAM, Delivery> Released;
  WPARAM NextSerial = 1;
  // The push buttons by control ID, which WM_COMMAND names the clicked one by (Win32Button.cpp).
  std::map<int, TButton*> Buttons;
  // Screen readers' annotations (Win32Accessibility.cpp): the services, once the first
  // announcement has asked for them, and the name each marked window was given.
  std::unique_ptr<PropertyServices, PropertyServicesRelease> Services;
  std::map<HWND, std::wstring> MarkedNames;
  // The clipboard's owner, a message-only window made at the first copy (Win32Clipboard.cpp).
  HWND ClipboardOwner = nullptr;
};

// The back end's state while a session lives, from InitializePlatform to FinalizePlatform, or
// null outside one.
Platform* LivePlatform();
// The same where the caller needs a session: throws EPlatformError outside one.
Platform& CurrentPlatform();

LRESULT CALLBACK FormWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK PanelWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// The gate into framework code (Win32Hold.cpp). Runs the action for a message that came to
// Context, a window of ours, through common::Guarded: at once, or when the tone holds the
// program, after the hold, from the message loop and in the order the messages came. The action
// is dropped if Context is destroyed before then.
void Deliver(HWND Context, std::function<void()> Action);
// Deliver for a close request: one that comes during the hold can only have come from elsewhere
// (the task bar, another program), since the close box and Alt+F4 are input held until after
// it, and it runs after that input, not before it, so that a click made before it is not lost.
void DeliverAfterInput(HWND Context, std::function<void()> Action);
// The message that brings a kept action back to its window after the hold, with its serial
// number, and what the window does with it.
inline constexpr UINT kDeliveryMessage = WM_APP;
void RunDelivery(WPARAM Serial);
// Drops what is kept for the window; before it is destroyed.
void ForgetDeliveries(HWND Context);

// A form's context menus (Win32Menu.cpp): opens the menu WM_CONTEXTMENU asks for, from Source
// (the window it came to, or the form's) at Where (screen coordinates, or -1 from the keyboard);
// false where there is none.
bool OpenContextMenu(TForm& Form, HWND FormWindow, HWND Source, LPARAM Where);
// A form's key preview (Win32Keys.cpp): the message loop sends the form's window this message
// for each key pressed in it, WParam the virtual key, before the control with the focus gets it;
// the answer says whether the form took it. PreviewKey, in the loop, sends it and gives the
// answer; PreviewKeyInForm answers it in the form's procedure.
inline constexpr UINT kKeyPreviewMessage = WM_APP + 1;
bool PreviewKey(HWND FormWindow, const MSG& Message);
LRESULT PreviewKeyInForm(TForm& Form, HWND FormWindow, WPARAM VirtualKey);

// Marks the process as a running copy of the program until it ends.
void MarkRunning();

// A library of the system's own folder, loaded on first need and kept, or null where it is not
// there: never one found beside the program or in the current folder.
HMODULE LoadSystemLibrary(const wchar_t* Name);

// A function of a loaded library, or null where it has none of that name.
template <class TFunction>
TFunction LibraryFunction(HMODULE Module, const char* Name) {
  if (Module == nullptr) return nullptr;
  // The cast between function pointer types is the documented use of GetProcAddress.
  return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

// The push button of this control ID, as WM_COMMAND names it, or null where there is none.
TButton* ButtonWithId(int Id);

std::wstring Widen(std::string_view Text);
std::string Narrow(std::wstring_view Text);

COLORREF ToColorRef(TColor Color);
// Paints the window and its children on the screen before returning.
void RepaintNow(HWND Window);
void FillWithColor(HDC Dc, const RECT& Rect, TColor Color);

// Stores the peer passed to CreateWindowExW at WM_NCCREATE and returns the window's peer, or
// null while there is none (before WM_NCCREATE, after the peer let go of the window).
template <class TPeer>
TPeer* PeerOf(HWND Window, UINT Message, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    auto* peer = static_cast<TPeer*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    peer->Attach(Window);
  }
  return reinterpret_cast<TPeer*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

// The body of a peer class's window procedure: an action kept during the hold runs, any other
// message goes to the window's peer, or to DefWindowProcW while there is none. Whatever the
// handling throws (a colour that cannot be converted while erasing, memory running out) is
// reported as an event handler's failure is, and the message counts as handled: an exception
// that left the window procedure would unwind through the system's frames.
template <class TPeer>
LRESULT Dispatch(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) noexcept {
  struct Handling {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
  } handling{Window, Message, WParam, LParam, 0};
  // One pointer captured, which std::function keeps without allocating.
  common::Guarded([&handling] {
    if (handling.Message == kDeliveryMessage) {
      RunDelivery(handling.WParam);
      return;
    }
    TPeer* peer = PeerOf<TPeer>(handling.Window, handling.Message, handling.LParam);
    handling.Result =
        peer == nullptr
            ? DefWindowProcW(handling.Window, handling.Message, handling.WParam, handling.LParam)
            : peer->HandleMessage(handling.Message, handling.WParam, handling.LParam);
  });
  return handling.Result;
}

// A native window owned by a peer: destroyed with it, after its procedure has let go of it.
class OwnedWindow {
 public:
  OwnedWindow() = default;
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  ~OwnedWindow();

  HWND Get() const { return window_; }
  void Attach(HWND Window) { window_ = Window; }
  // Makes a window of one of our classes for Peer, which WM_NCCREATE hands the window to (see
  // PeerOf); its size and place come later, from the control. Throws EPlatformError with
  // Failure where Windows makes none.
  void Create(DWORD ExStyle, const wchar_t* ClassName, DWORD Style, HWND Parent, void* Peer,
              const char* Failure);

 private:
  HWND window_ = nullptr;
};

// The form's icons from "MAINICON", the title bar's and the task bar's, each of the size for the
// form's DPI: a monitor of another DPI gets its own, not the system's scaled (Win32Icon.cpp).
class FormIcons {
 public:
  FormIcons() = default;
  FormIcons(const FormIcons&) = delete;
  FormIcons& operator=(const FormIcons&) = delete;
  ~FormIcons();

  // Gives the window the icons for Dpi (WM_SETICON), freeing those it had from here.
  void Apply(HWND Window, int Dpi);

 private:
  HICON icons_[2] = {};
};

class NativeFont;

// The window of the form that holds the control; throws EPlatformError where there is none.
HWND ParentWindow(const TControl& Control);
// Gives a child window its control's place, caption and font, at its form's DPI. The window
// text is the caption for the panel too, so that WM_GETTEXT (automation, screen readers) reads
// what it shows.
void SyncChild(HWND Window, const TControl& Control, NativeFont& Font);

// A GDI font made from a framework font, remade only when the font changes (Win32Font.cpp).
class NativeFont {
 public:
  NativeFont() = default;
  NativeFont(const NativeFont&) = delete;
  NativeFont& operator=(const NativeFont&) = delete;
  ~NativeFont();

  // Gives the window a font like Font at Dpi (WM_SETFONT), freeing the one it had from here.
  void Apply(HWND Window, const TFont& Font, int Dpi);
  HFONT Get() const { return font_; }

 private:
  HFONT font_ = nullptr;
  TFont made_from_;
  int made_at_dpi_ = 0;
};

}  // namespace win32
