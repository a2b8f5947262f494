// The peer probe for the Win32 back end: window styles, window rectangles, screen pixels, DPI.
#include "PeerProbe.h"

#include <windows.h>

#include <map>
#include <thread>
#include <utility>

#include "Backend.h"
#include "Win32Backend.h"
#include "support/win32/UserInput.h"
#include "support/win32/WindowQueries.h"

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

std::string Title(const TForm& Form) { return win32::Narrow(TextOf(Window(Form))); }

std::string Text(const TControl& Control) { return win32::Narrow(TextOf(Window(Control))); }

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

// COM for this thread while a reader's questions are put, balanced as it ends.
class ComForReader {
 public:
  ComForReader() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComForReader() {
    if (initialized_) CoUninitialize();
  }
  ComForReader(const ComForReader&) = delete;
  ComForReader& operator=(const ComForReader&) = delete;

 private:
  bool initialized_;
};

// The name a screen reader reads: the window's accessible object asked over MSAA, which gives
// the name the back end marked it with where the system took the mark, and otherwise what the
// standard object makes of the window.
std::string NameOf(HWND window) { return win32::Narrow(AccessibleNameOf(window)); }

// Raised by a live region whose content changed (named by the headers only for Windows 8 on).
constexpr DWORD kLiveRegionChanged = 0x8019;

// A reader that follows live regions, as it meets the form: it knows each control's name as it
// read it when it came to the form, reads the name again when told that it changed, and when
// told that a live region's content changed speaks the name it knows. A name changed without
// the name-change event is spoken as it was; a change without the live-region event is not
// spoken at all.
struct Reader {
  std::map<HWND, std::string> known_names;
  std::vector<std::string> spoken;
};

Reader* listening_reader = nullptr;

BOOL CALLBACK MeetControl(HWND Window, LPARAM Listener) {
  reinterpret_cast<Reader*>(Listener)->known_names[Window] = NameOf(Window);
  return TRUE;
}

void CALLBACK HearEvent(HWINEVENTHOOK /*Hook*/, DWORD Event, HWND Window, LONG Object, LONG Child,
                        DWORD /*Thread*/, DWORD /*Time*/) {
  if (listening_reader == nullptr || Object != OBJID_CLIENT || Child != CHILDID_SELF) return;
  const auto known = listening_reader->known_names.find(Window);
  if (known == listening_reader->known_names.end()) return;
  if (Event == EVENT_OBJECT_NAMECHANGE) known->second = NameOf(Window);
  if (Event == kLiveRegionChanged) listening_reader->spoken.push_back(known->second);
}

}  // namespace

std::string AccessibleName(const TControl& Control) {
  const ComForReader com;
  return NameOf(Window(Control));
}

std::vector<std::string> AnnouncedDuring(const TForm& Form, const std::function<void()>& Action) {
  const ComForReader com;
  Reader reader;
  EnumChildWindows(Window(Form), MeetControl, reinterpret_cast<LPARAM>(&reader));
  // In context, for this process alone: each event comes as it is raised, so the reader reads
  // the name at that moment (an out-of-context event would come only once this thread looked at
  // its messages, after all of Action). The range holds both events the reader follows.
  listening_reader = &reader;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, kLiveRegionChanged, GetModuleHandleW(nullptr),
                      HearEvent, GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
  Action();
  if (hook != nullptr) UnhookWinEvent(hook);
  listening_reader = nullptr;
  return reader.spoken;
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
      answer = win32::Narrow(text);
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

std::map<std::string, std::size_t> KeptState() {
  std::map<std::string, std::size_t> kept;
  const auto keep = [&kept](const char* Piece, std::size_t Size) {
    if (Size != 0) kept[Piece] = Size;
  };
  // The window classes as Windows has them registered, which the state's end must give back.
  std::size_t classes = 0;
  for (const wchar_t* name : {win32::kFormClass, win32::kPanelClass}) {
    WNDCLASSEXW found{};
    found.cbSize = sizeof(found);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &found) != 0) ++classes;
  }
  keep("window classes", classes);
  if (const win32::Platform* live = win32::LivePlatform()) {
    keep("held", live->Held.size());
    keep("released", live->Released.size());
    keep("holding", live->Holding ? 1 : 0);
    keep("buttons", live->Buttons.size());
    keep("marked names", live->MarkedNames.size());
    keep("property services", live->Services != nullptr ? 1 : 0);
    keep("clipboard owner", live->ClipboardOwner != nullptr ? 1 : 0);
  }
  return kept;
}

namespace {

// The panel draws its caption with a font object of its own, made to be smoothed as the system
// smooths text; the system's setting is the whole session's, and Wine reads it only as a program
// starts. So the text of a window marked with this property is drawn unsmoothed by giving each
// font selected into one of its device contexts a twin made without antialiasing: the
// executable's import of SelectObject, which the back end's drawing calls through, leads here.
// The windows draw on their own thread alone, so the twins need no lock.
constexpr wchar_t kUnsmoothedProperty[] = L"peer-probe-unsmoothed";

using SelectObjectFunction = HGDIOBJ(WINAPI*)(HDC, HGDIOBJ);
SelectObjectFunction system_select_object = nullptr;

// The twins now selected in place of a window's own fonts, each deleted as it is taken out.
std::vector<HGDIOBJ> selected_twins;

HGDIOBJ WINAPI SelectUnsmoothed(HDC Dc, HGDIOBJ Object) {
  LOGFONTW font{};
  HWND window = WindowFromDC(Dc);
  HGDIOBJ selected = Object;
  if (window != nullptr && GetPropW(window, kUnsmoothedProperty) != nullptr &&
      GetObjectType(Object) == OBJ_FONT && GetObjectW(Object, sizeof(font), &font) != 0) {
    font.lfQuality = NONANTIALIASED_QUALITY;
    if (HFONT twin = CreateFontIndirectW(&font)) {
      selected = twin;
      selected_twins.push_back(twin);
    }
  }
  HGDIOBJ previous = system_select_object(Dc, selected);
  for (auto twin = selected_twins.begin(); twin != selected_twins.end(); ++twin)
    if (*twin == previous && *twin != selected) {
      DeleteObject(previous);
      selected_twins.erase(twin);
      break;  // the caller puts back what it took out; a twin is of no use to it
    }
  return previous;
}

// Leads the executable's import of Function from Library to Replacement; false where it imports
// none such.
bool LeadImportTo(const char* Library, const void* Function, const void* Replacement) {
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* imports =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       directory.VirtualAddress != 0 && imports->Name != 0; ++imports) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + imports->Name), Library) != 0) continue;
    for (auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imports->FirstThunk);
         entry->u1.Function != 0; ++entry) {
      if (reinterpret_cast<const void*>(entry->u1.Function) != Function) continue;
      DWORD protection = 0;
      if (VirtualProtect(&entry->u1.Function, sizeof(entry->u1.Function), PAGE_READWRITE,
                         &protection) == FALSE)
        return false;
      entry->u1.Function = reinterpret_cast<decltype(entry->u1.Function)>(Replacement);
      VirtualProtect(&entry->u1.Function, sizeof(entry->u1.Function), protection, &protection);
      return true;
    }
  }
  return false;
}

}  // namespace

void DrawTextUnsmoothed(const TControl& Control) {
  if (system_select_object == nullptr) {
    const auto select = reinterpret_cast<SelectObjectFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gdi32.dll"), "SelectObject")));
    if (select == nullptr) return;
    system_select_object = select;  // before anything is led to it
    if (!LeadImportTo("gdi32.dll", reinterpret_cast<const void*>(select),
                      reinterpret_cast<const void*>(SelectUnsmoothed))) {
      system_select_object = nullptr;
      return;  // the text stays as the system smooths it
    }
  }
  SetPropW(Window(Control), kUnsmoothedProperty, reinterpret_cast<HANDLE>(1));
}

void PressSpace(const TForm& /*Form*/) { PressOnTheFocus(VK_SPACE); }

bool Resizable(const TForm& Form) {
  return (GetWindowLongW(Window(Form), GWL_STYLE) & WS_THICKFRAME) != 0;
}

}  // namespace peer_probe
