// The peer probe for the Win32 back end: window styles, window rectangles, screen pixels, DPI.
#include "PeerProbe.h"

#include <windows.h>

#include <thread>
#include <utility>

#include "Backend.h"
#include "Win32Accessibility.h"
#include "win32/UserInput.h"
#include "win32/WindowQueries.h"

namespace peer_probe {
namespace {

HWND Window(const TControl& Control) { return static_cast<HWND>(Control.Handle()); }

}  // namespace

Boxes FrameBoxes(const TForm& Form) {
  const auto style = static_cast<DWORD>(GetWindowLongW(Window(Form), GWL_STYLE));
  // Windows draws the minimise and maximise boxes only beside the system menu.
  const bool menu = (style & WS_SYSMENU) != 0;
  return {menu, menu && (style & WS_MINIMIZEBOX) != 0, menu && (style & WS_MAXIMIZEBOX) != 0};
}

Size ClientSize(const TForm& Form) {
  RECT client;
  GetClientRect(Window(Form), &client);
  return {client.right, client.bottom};
}

Size OuterSize(const TForm& Form) {
  RECT outer;
  GetWindowRect(Window(Form), &outer);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

Point Place(const TForm& Form) {
  RECT outer;
  GetWindowRect(Window(Form), &outer);
  return {outer.left, outer.top};
}

Size PrimaryScreen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Bounds PlaceInParent(const TControl& Control) {
  RECT place;
  GetWindowRect(Window(Control), &place);
  MapWindowPoints(nullptr, GetParent(Window(Control)), reinterpret_cast<POINT*>(&place), 2);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string Title(const TForm& Form) { return Utf8(TextOf(Window(Form))); }

std::string Text(const TControl& Control) { return Utf8(TextOf(Window(Control))); }

namespace {

Picture PictureOf(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Picture picture{client.right, client.bottom, {}};
  HDC dc = GetDC(window);
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      picture.Pixels.push_back(static_cast<std::uint32_t>(GetRValue(pixel)) << 16 |
                               static_cast<std::uint32_t>(GetGValue(pixel)) << 8 |
                               GetBValue(pixel));
    }
  ReleaseDC(window, dc);
  return picture;
}

}  // namespace

Picture Capture(const TControl& Control) {
  HWND window = Window(Control);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return PictureOf(window);
}

Picture OnScreen(const TControl& Control) {
  HWND window = Window(Control);
  // The paints the window and its neighbours were asked for, and no other: the loop would make
  // them once no message waits.
  RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return PictureOf(window);
}

int PixelsPerInch(const TForm& Form) {
  // Looked up: the probe runs where the program does, and Windows 7 lacks it.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window != nullptr) return static_cast<int>(get_dpi_for_window(Window(Form)));
  HDC dc = GetDC(Window(Form));
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(Window(Form), dc);
  return dpi;
}

int FontHeight(const TControl& Control) {
  HWND window = Window(Control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (font == nullptr || GetObjectW(font, sizeof(description), &description) == 0) return 0;
  // A negative height asks for the character height itself, which GDI's metrics give only to
  // within a pixel of rounding; a positive one asks for the cell, and the characters are what
  // the face leaves of it.
  if (description.lfHeight < 0) return -description.lfHeight;
  HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return metrics.tmHeight - metrics.tmInternalLeading;
}

bool FontIsBold(const TControl& Control) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(Window(Control), WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectW(handle, sizeof(font), &font) == 0) return false;
  return font.lfWeight >= FW_BOLD;
}

TFontStyles FontStyles(const TControl& Control) {
  // The metrics of the font as realised on a device context, not the description asked for.
  HWND window = Window(Control);
  HDC dc = GetDC(window);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return (metrics.tmItalic != 0 ? fsItalic : 0u) | (metrics.tmUnderlined != 0 ? fsUnderline : 0u) |
         (metrics.tmStruckOut != 0 ? fsStrikeOut : 0u);
}

int BlankWidth(const TControl& Control) {
  HWND window = Window(Control);
  HDC dc = GetDC(window);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE blank{};
  GetTextExtentPoint32W(dc, L" ", 1, &blank);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return blank.cx;
}

void* FocusedHandle(const TForm& Form) {
  HWND focused = GetFocus();
  return focused != nullptr && (focused == Window(Form) || IsChild(Window(Form), focused))
             ? focused
             : nullptr;
}

namespace {

// Presses and releases the key on the focused control and hands both to the back end's own loop,
// which leaves it after them.
void PressOnTheFocus(WPARAM Key) {
  HWND target = GetFocus();
  if (target == nullptr) return;
  PostMessageW(target, WM_KEYDOWN, Key, 1);
  PostMessageW(target, WM_KEYUP, Key, static_cast<LPARAM>(0xC0000001u));
  backend::QuitMessageLoop();
  backend::RunMessageLoop();
}

}  // namespace

void PressTab(const TForm& /*Form*/) { PressOnTheFocus(VK_TAB); }

void RequestClose(const TForm& Form) { SendMessageW(Window(Form), WM_CLOSE, 0, 0); }

namespace {

bool fallback_ended_the_loop = false;

void CALLBACK EndTheLoop(HWND /*Window*/, UINT /*Message*/, UINT_PTR /*Id*/, DWORD /*Time*/) {
  fallback_ended_the_loop = true;
  PostQuitMessage(0);
}

}  // namespace

bool ClosingEndsTheLoop(const TForm& Form) {
  fallback_ended_the_loop = false;
  PostMessageW(Window(Form), WM_CLOSE, 0, 0);
  const UINT_PTR fallback = SetTimer(nullptr, 0, 20'000, EndTheLoop);
  backend::RunMessageLoop();
  KillTimer(nullptr, fallback);
  return !fallback_ended_the_loop;
}

bool IsShown(const TControl& Control) { return IsWindowVisible(Window(Control)) != FALSE; }

bool KeptOnTop(const TForm& Form) {
  return (GetWindowLongW(Window(Form), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

namespace {

// A screen reader reads the name the back end marked the window with, and the window text where
// it marked none. The marks are read as the back end asked for them: Wine refuses them.
std::string NameOf(HWND window) { return Utf8(win32::MarkedName(window).value_or(TextOf(window))); }

// Raised by a live region whose content changed (named by the headers only for Windows 8 on).
constexpr DWORD kLiveRegionChanged = 0x8019;

HWND announcing_form = nullptr;
std::vector<std::string> announced;

void CALLBACK RecordAnnouncement(HWINEVENTHOOK /*Hook*/, DWORD /*Event*/, HWND Window, LONG Object,
                                 LONG Child, DWORD /*Thread*/, DWORD /*Time*/) {
  if (Object == OBJID_CLIENT && Child == CHILDID_SELF && IsChild(announcing_form, Window))
    announced.push_back(NameOf(Window));
}

}  // namespace

std::string AccessibleName(const TControl& Control) { return NameOf(Window(Control)); }

std::vector<std::string> AnnouncedDuring(const TForm& Form, const std::function<void()>& Action) {
  // A reader hears a live region when it says its content changed, and reads its name then.
  announcing_form = Window(Form);
  const HWINEVENTHOOK hook =
      SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, RecordAnnouncement,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  Action();
  // Out-of-context events come to this thread as it next looks at its messages.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  if (hook != nullptr) UnhookWinEvent(hook);
  announcing_form = nullptr;
  return std::exchange(announced, {});
}

namespace {

void CALLBACK LeaveTheLoop(HWND /*Window*/, UINT /*Message*/, UINT_PTR Id, DWORD /*Time*/) {
  KillTimer(nullptr, Id);
  backend::QuitMessageLoop();
}

}  // namespace

// The input goes to the foreground window, the form under test.
void QueueUserTab(const TForm& /*Form*/) {
  SendInputs({KeyInput(VK_TAB, 0), KeyInput(VK_TAB, KEYEVENTF_KEYUP)});
}

void QueueUserClick(const TControl& Control) { SendInputs(ClickInputs(MiddleOf(Window(Control)))); }

void QueueAccessiblePress(const TControl& Button) {
  // What a screen reader's default action on a push button sends it.
  PostMessageW(Window(Button), BM_CLICK, 0, 0);
}

void QueueCloseRequest(const TForm& /*Form*/) {
  // The user's close is input: Alt+F4, which the window's default handling turns into Close.
  SendInputs({KeyInput(VK_MENU, 0), KeyInput(VK_F4, 0), KeyInput(VK_F4, KEYEVENTF_KEYUP),
              KeyInput(VK_MENU, KEYEVENTF_KEYUP)});
}

void QueueCloseFromElsewhere(const TForm& Form) {
  // What the task bar's Close posts.
  PostMessageW(Window(Form), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HandleQueued() {
  // A timer's message comes after every other one, input included: the loop ends once it has
  // taken all that was queued before, and what that posted.
  SetTimer(nullptr, 0, 100, LeaveTheLoop);
  backend::RunMessageLoop();
}

bool AwaitTaken(const TForm& Form, int TimeoutMs) {
  // The hold's loop dispatches every posted message before it waits, and answers a message
  // sent now as soon as it looks at its queue: once answered, what was posted before has been
  // dispatched, or is dispatched before the hold can end.
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(Window(Form), WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(TimeoutMs),
                             &result) != 0;
}

std::optional<std::string> AskText(const TControl& Control, int TimeoutMs) {
  HWND window = Window(Control);
  std::optional<std::string> answer;
  std::thread reader([window, TimeoutMs, &answer] {
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            static_cast<UINT>(TimeoutMs), &copied) != 0)
      answer = Utf8(text);
  });
  reader.join();
  return answer;
}

namespace {

// The Windows element that holds each system colour.
int Element(TSystemColor Color) {
  switch (Color) {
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
  return -1;
}

// Each element changed, with the colour it had before the first change.
std::vector<std::pair<int, COLORREF>> saved_colors;

}  // namespace

void SetTheme(const std::vector<std::pair<TSystemColor, TColor>>& Colors) {
  std::vector<int> elements;
  std::vector<COLORREF> values;
  for (const auto& [color, value] : Colors) {
    const int element = Element(color);
    bool saved = false;
    for (const auto& [known, old] : saved_colors) saved = saved || known == element;
    if (!saved) saved_colors.emplace_back(element, GetSysColor(element));
    elements.push_back(element);
    values.push_back(value);  // TColor's RGB values are COLORREFs
  }
  SetSysColors(static_cast<int>(elements.size()), elements.data(), values.data());
}

void ResetTheme() {
  for (const auto& [element, value] : saved_colors) SetSysColors(1, &element, &value);
  saved_colors.clear();
}

void DrawTextUnsmoothed(const TControl& /*Control*/) {
  // The panel draws with a font object of its own, out of a test's reach: its edges stay as the
  // system smooths them.
}

void PressSpace(const TForm& /*Form*/) { PressOnTheFocus(VK_SPACE); }

bool Resizable(const TForm& Form) {
  return (GetWindowLongW(Window(Form), GWL_STYLE) & WS_THICKFRAME) != 0;
}

}  // namespace peer_probe
