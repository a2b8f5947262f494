// The Win32 back end's process-wide parts: window classes, message loop, text, the windows of
// the peers, error reports, resources.
#include "Win32Backend.h"

#include <commctrl.h>

#include <memory>
#include <utility>

#include "Scaling.h"
#include "SystemError.h"
#include "Win32Dpi.h"

#include "DecimalSeparator.h"
#include "Messages.h"

namespace win32 {

std::wstring Widen(std::string_view Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

void RepaintNow(HWND Window) {
  RedrawWindow(Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

OwnedWindow::~OwnedWindow() {
  if (window_ == nullptr) return;
  // Messages sent while the window goes away must not reach a peer that is being destroyed, nor
  // actions kept for it run later.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ForgetDeliveries(window_);
  DestroyWindow(window_);
}

void OwnedWindow::Create(DWORD ExStyle, const wchar_t* ClassName, DWORD Style, HWND Parent,
                         void* Peer, const char* Failure) {
  // CW_USEDEFAULT lets Windows place a top-level window; a child window takes it as zero. The
  // error is cleared first: where a window was refused by its own procedure, none is recorded.
  SetLastError(0);
  window_ =
      CreateWindowExW(ExStyle, ClassName, L"", Style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, Parent, nullptr, GetModuleHandleW(nullptr), Peer);
  // Null also where a window was made and torn down again during creation.
  if (window_ == nullptr) throw EPlatformError(windows::WithSystemReason(Failure, GetLastError()));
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

namespace {

// The one home of the back end's state: empty outside a session.
std::unique_ptr<Platform> live_platform;

}  // namespace

Platform* LivePlatform() { return live_platform.get(); }

Platform& CurrentPlatform() {
  if (live_platform == nullptr)
    throw EPlatformError("The window system was used outside the program's session with it.");
  return *live_platform;
}

Platform::~Platform() {
  if (ClipboardOwner != nullptr) DestroyWindow(ClipboardOwner);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (FormClass != 0) UnregisterClassW(kFormClass, instance);
  if (PanelClass != 0) UnregisterClassW(kPanelClass, instance);
}

}  // namespace win32

namespace backend {

void InitializePlatform() {
  // A second session would share the window classes and the hold with the first one.
  if (win32::live_platform != nullptr)
    throw EPlatformError("The window system was set up a second time while it was in use.");
  win32::MarkRunning();
  // Buttons drawn by version 6 of the common controls, in the system's visual style; the
  // manifest asks for that version, this loads it.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // Made whole before it is live: where a class cannot be registered, the one that was goes
  // with it.
  auto platform = std::make_unique<win32::Platform>();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = win32::FormWindowProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.lpszClassName = win32::kFormClass;
  platform->FormClass = RegisterClassExW(&form);
  DWORD error = platform->FormClass == 0 ? GetLastError() : 0;

  WNDCLASSEXW panel{};
  panel.cbSize = sizeof(panel);
  panel.style = CS_HREDRAW | CS_VREDRAW;  // the caption's place depends on the whole width
  panel.lpfnWndProc = win32::PanelWindowProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.lpszClassName = win32::kPanelClass;
  platform->PanelClass = RegisterClassExW(&panel);
  if (platform->PanelClass == 0 && error == 0) error = GetLastError();

  if (platform->FormClass == 0 || platform->PanelClass == 0)
    throw EPlatformError(windows::WithSystemReason(
        "The program's window classes could not be registered with Windows.", error));
  win32::live_platform = std::move(platform);
}

void RunMessageLoop() {
  const ATOM form_class = win32::CurrentPlatform().FormClass;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, Enter and the like work in our forms as they do in a dialog box.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const bool in_form = root != nullptr && GetClassLongW(root, GCW_ATOM) == form_class;
    // The form sees its keys first, and may keep one from its control.
    if (in_form && win32::PreviewKey(root, message)) continue;
    if (in_form && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void QuitMessageLoop() { PostQuitMessage(0); }

void FinalizePlatform() { win32::live_platform.reset(); }

void ReportError(const std::string& Message) {
  // Where the output goes somewhere (a test run, a redirection), write there: a message box
  // would wait for a click that never comes.
  HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
  if (error_output != nullptr && error_output != INVALID_HANDLE_VALUE &&
      GetFileType(error_output) != FILE_TYPE_UNKNOWN) {
    const std::string line = common::MessageLine(Message);
    DWORD written = 0;
    WriteFile(error_output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const std::string title = Application != nullptr ? Application->Title : ExecutableTitle();
  MessageBoxW(nullptr, win32::Widen(Message).c_str(), win32::Widen(title).c_str(),
              MB_OK | MB_ICONERROR);
}

std::string ExecutableTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length < size) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // truncated: try again with more room
  }
  const size_t folder_end = path.find_last_of(L"\\/");
  if (folder_end != std::wstring::npos) path.erase(0, folder_end + 1);
  constexpr std::wstring_view kExtension = L".exe";
  if (path.size() > kExtension.size() &&
      CompareStringOrdinal(path.c_str() + path.size() - kExtension.size(), -1, kExtension.data(),
                           -1, TRUE) == CSTR_EQUAL)
    path.resize(path.size() - kExtension.size());
  return win32::Narrow(path);
}

TFormatSettings UserFormatSettings() {
  TFormatSettings settings;
  wchar_t separator[8];  // LOCALE_SDECIMAL holds at most three characters and the terminator
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // Without an answer the default "." stays.
  if (length > 1)
    settings.DecimalSeparator = common::ShowableDecimalSeparator(
        win32::Narrow({separator, static_cast<size_t>(length - 1)}));
  return settings;
}

std::string_view FindResourceData(std::string_view Name) {
  HRSRC resource = FindResourceW(nullptr, win32::Widen(Name).c_str(), RT_RCDATA);
  if (resource == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  // Resources live as long as the module, so the view stays valid.
  return {static_cast<const char*>(data), SizeofResource(nullptr, resource)};
}

}  // namespace backend
