// End-to-end tests of the display as a live region: the WinEvents a screen reader gets from the
// running program, and the accessible name it then reads.
#include <oleacc.h>
#include <tlhelp32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EventRelay.h"
#include "RunningProgram.h"
#include "support/win32/WindowQueries.h"

namespace {

using e2e::RunningProgram;

// Raised by a live region whose content changed (named by the headers only for Windows 8 on).
constexpr DWORD kLiveRegionChanged = 0x8019;

struct WinEvent {
  DWORD id;
  HWND window;
  LONG object;
  LONG child;
  DWORD posted_at;  // GetTickCount's time when the program posted it
};

DWORD ProcessOf(HWND Window) {
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  return process;
}

// Hooks the name-change and live-region events of one process, through the relay library
// loaded into it, and collects them in a message-only window of this thread.
class EventListener {
 public:
  explicit EventListener(DWORD ProcessId) {
    com_ = SUCCEEDED(CoInitialize(nullptr));
    WNDCLASSW listener{};
    listener.lpfnWndProc = Procedure;
    listener.hInstance = GetModuleHandleW(nullptr);
    listener.lpszClassName = e2e::kListenerClass;
    RegisterClassW(&listener);  // fails harmlessly when an earlier test registered it
    window_ = CreateWindowExW(0, e2e::kListenerClass, e2e::ListenerName(ProcessId).c_str(), 0, 0, 0,
                              0, 0, HWND_MESSAGE, nullptr, listener.hInstance, this);
    relay_ = LoadLibraryW(e2e::PathFromEnvironment(L"STOPWATCH_EVENT_RELAY").c_str());
    // Through void (*)(), the type that converts to any other function pointer without a
    // warning.
    auto* relay_event = reinterpret_cast<WINEVENTPROC>(reinterpret_cast<void (*)()>(
        relay_ != nullptr ? GetProcAddress(relay_, "RelayEvent") : nullptr));
    if (window_ == nullptr || relay_event == nullptr) {
      ADD_FAILURE() << "no listener, or STOPWATCH_EVENT_RELAY does not name the relay library";
      return;
    }
    hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, kLiveRegionChanged, relay_, relay_event,
                            ProcessId, 0, WINEVENT_INCONTEXT);
    if (hook_ == nullptr) ADD_FAILURE() << "the events could not be hooked";
  }
  ~EventListener() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    if (window_ != nullptr) DestroyWindow(window_);
    if (relay_ != nullptr) FreeLibrary(relay_);
    if (com_) CoUninitialize();
  }
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  // The events of Window that came in since the last call. The program posts them while it
  // handles a message, so those of a click sent to it are here once the click has returned.
  std::vector<WinEvent> EventsOf(HWND Window) {
    MSG message;
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    std::vector<WinEvent> of_window;
    for (const WinEvent& event : events_)
      if (event.window == Window) of_window.push_back(event);
    events_.clear();
    return of_window;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_NCCREATE)
      SetWindowLongPtrW(
          Window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams));
    auto* self = reinterpret_cast<EventListener*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (self != nullptr && Message == e2e::kEventMessage) {
      self->events_.push_back({static_cast<DWORD>(WParam), reinterpret_cast<HWND>(LParam), 0, 0,
                               static_cast<DWORD>(GetMessageTime())});
      return 0;
    }
    if (self != nullptr && Message == e2e::kEventObjectMessage && !self->events_.empty()) {
      self->events_.back().object = static_cast<LONG>(WParam);
      self->events_.back().child = static_cast<LONG>(LParam);
      return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
  }

  bool com_ = false;
  HWND window_ = nullptr;
  HMODULE relay_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<WinEvent> events_;
};

// The name of the event's accessible object, asked from this process as a screen reader asks.
std::wstring AccessibleNameOf(const WinEvent& Event) {
  IAccessible* object = nullptr;
  VARIANT child{};
  if (FAILED(AccessibleObjectFromEvent(Event.window, static_cast<DWORD>(Event.object),
                                       static_cast<DWORD>(Event.child), &object, &child))) {
    ADD_FAILURE() << "no accessible object for the event";
    return {};
  }
  std::wstring text = AccessibleNameOf(*object, child);
  VariantClear(&child);
  object->Release();
  return text;
}

bool HasModule(DWORD ProcessId, const wchar_t* Name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, ProcessId);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W module{};
  module.dwSize = sizeof(module);
  bool found = false;
  for (BOOL more = Module32FirstW(snapshot, &module); more && !found;
       more = Module32NextW(snapshot, &module))
    found = lstrcmpiW(module.szModule, Name) == 0;
  CloseHandle(snapshot);
  return found;
}

// Clicks through start and stop and checks, at each click, that a new display was announced
// once, name first, and that its name read from here is what it shows; an unchanged display
// announces nothing.
void ExpectEachNewDisplayAnnounced(RunningProgram& Program) {
  HWND start = Program.Child(0), stop = Program.Child(1), display = Program.Child(2);
  EventListener listener(ProcessOf(Program.Window()));

  const struct {
    const char* step;
    HWND button;
    bool changes_display;
  } steps[] = {
      {"stop before any start", stop, false},
      {"start", start, true},
      {"stop", stop, true},
      {"stop again", stop, true},
      {"start again", start, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    if (step.button == stop) Sleep(30);  // a value other than the one shown before
    const std::wstring before = TextOf(display);
    const DWORD clicked_at = GetTickCount();
    Program.Click(step.button);
    const std::wstring shown = TextOf(display);
    EXPECT_EQ(shown != before, step.changes_display);

    const std::vector<WinEvent> events = listener.EventsOf(display);
    if (!step.changes_display) {
      EXPECT_TRUE(events.empty()) << events.size() << " events for an unchanged display";
      continue;
    }
    ASSERT_EQ(events.size(), 2u) << "not one name change and one live-region change";
    EXPECT_EQ(events[0].id, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
    EXPECT_EQ(events[1].id, kLiveRegionChanged);
    for (const WinEvent& event : events) {
      EXPECT_EQ(event.object, OBJID_CLIENT);
      EXPECT_EQ(event.child, CHILDID_SELF);
    }
    EXPECT_EQ(AccessibleNameOf(events[1]), shown);
    std::printf("%s: live-region event %lu ms after the click, for \"%ls\"\n", step.step,
                events[1].posted_at - clicked_at, shown.c_str());
  }
}

TEST(LiveRegion, EachNewDisplayIsAnnouncedWithItsValueAsName) {
  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  // The annotation services wait for the first announcement: made at start, with the COM
  // libraries they bring, they would delay every window.
  EXPECT_FALSE(HasModule(ProcessOf(program.Window()), L"oleacc.dll"));
  ExpectEachNewDisplayAnnounced(program);
  // The annotation services were made, so the display was marked wherever they take marks
  // (Wine's refuse them).
  EXPECT_TRUE(HasModule(ProcessOf(program.Window()), L"oleacc.dll"));
  EXPECT_EQ(program.Close(), 0);
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Takes a DLL away from the program under test, for the programs started meanwhile, through
// Wine's overrides for one application (which, unlike WINEDLLOVERRIDES, hold for processes
// started from a Windows program).
class DisabledDll {
 public:
  explicit DisabledDll(const wchar_t* Dll) {  // named without ".dll"
    const std::wstring program = e2e::PathFromEnvironment(L"STOPWATCH_EXE");
    const std::wstring all_applications = L"Software\\Wine\\AppDefaults";
    const std::wstring application =
        all_applications + L"\\" + program.substr(program.find_last_of(L"\\/") + 1);
    overrides_ = application + L"\\DllOverrides";
    // The outermost key made here goes again afterwards, so that the prefix is left as it was.
    const std::wstring* const keys[] = {&all_applications, &application, &overrides_};
    for (const std::wstring* key : keys) {
      HKEY opened = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, key->c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS)
        RegCloseKey(opened);
      else if (made_.empty())
        made_ = *key;
    }
    // An empty load order: neither a native nor a built-in DLL.
    if (RegSetKeyValueW(HKEY_CURRENT_USER, overrides_.c_str(), Dll, REG_SZ, L"", sizeof(wchar_t)) !=
        ERROR_SUCCESS) {
      ADD_FAILURE() << "the application's DLL overrides could not be set";
      return;
    }
    dll_ = Dll;
  }
  ~DisabledDll() {
    if (!made_.empty())
      RegDeleteTreeW(HKEY_CURRENT_USER, made_.c_str());
    else if (dll_ != nullptr)
      RegDeleteKeyValueW(HKEY_CURRENT_USER, overrides_.c_str(), dll_);
  }
  DisabledDll(const DisabledDll&) = delete;
  DisabledDll& operator=(const DisabledDll&) = delete;

 private:
  std::wstring overrides_;
  std::wstring made_;
  const wchar_t* dll_ = nullptr;
};

TEST(LiveRegion, IsAnnouncedWhereTheSystemHasNoAnnotationServices) {
  if (!UnderWine()) GTEST_SKIP() << "oleacc is taken away through Wine's DLL overrides";
  const DisabledDll no_oleacc(L"oleacc");

  RunningProgram program;
  ASSERT_NE(program.Window(), nullptr);
  ExpectEachNewDisplayAnnounced(program);
  EXPECT_FALSE(HasModule(ProcessOf(program.Window()), L"oleacc.dll"));
  EXPECT_EQ(program.Close(), 0);
}

}  // namespace
