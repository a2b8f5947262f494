// The display as a live region: oleacc's annotations and the WinEvents screen readers follow.
#include "Win32Accessibility.h"

#include <oleacc.h>

#include <map>

#include "Win32Backend.h"

namespace win32 {
namespace {

// The event of a live region whose content changed. Windows 8 and later pass it on to clients
// that listen; older ones pass it on too, to clients that do not know it. (The headers name it
// only when building for Windows 8 and later.)
constexpr DWORD kLiveRegionChanged = 0x8019;

// UI Automation's live-setting property, which oleacc's annotations carry over to the
// window's automation element, and its "polite" value: spoken when the reader is idle, without
// cutting off what it says.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// oleacc's identifiers, here rather than from the uuid library, whose one object of them all
// would add tens of kilobytes to the executable.
constexpr GUID kPropertyServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kPropertyServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kRoleProperty = {
    0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};

}  // namespace

// oleacc's property services, made at the first announcement on the window thread and kept
// until the session ends; none where COM or the services are not to be had. COM comes from the
// system's ole32 at that moment rather than as an import: loading it with the program, and the
// libraries it brings, would delay every start for a service needed only once the display
// changes.
class PropertyServices {
 public:
  PropertyServices() {
    const HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
    initialize_ = LibraryFunction<decltype(&CoInitialize)>(ole32, "CoInitialize");
    uninitialize_ = LibraryFunction<decltype(&CoUninitialize)>(ole32, "CoUninitialize");
    const auto create = LibraryFunction<decltype(&CoCreateInstance)>(ole32, "CoCreateInstance");
    if (initialize_ == nullptr || uninitialize_ == nullptr || create == nullptr) return;
    // S_FALSE (COM was already initialised on this thread) counts too, and is balanced alike.
    com_initialized_ = SUCCEEDED(initialize_(nullptr));
    if (!com_initialized_) return;
    void* services = nullptr;
    if (SUCCEEDED(create(kPropertyServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                         kPropertyServicesInterface, &services)))
      services_ = static_cast<IAccPropServices*>(services);
  }
  ~PropertyServices() {
    if (services_ != nullptr) services_->Release();
    if (com_initialized_) uninitialize_();
  }
  PropertyServices(const PropertyServices&) = delete;
  PropertyServices& operator=(const PropertyServices&) = delete;

  IAccPropServices* Get() const { return services_; }

 private:
  decltype(&CoInitialize) initialize_ = nullptr;
  decltype(&CoUninitialize) uninitialize_ = nullptr;
  bool com_initialized_ = false;
  IAccPropServices* services_ = nullptr;
};

void PropertyServicesRelease::operator()(PropertyServices* Services) const { delete Services; }

namespace {

// The services once made, or null; made here only when Make says so, and only once a session.
IAccPropServices* Services(bool Make) {
  Platform& state = CurrentPlatform();
  if (state.Services == nullptr && Make) state.Services.reset(new PropertyServices);
  return state.Services != nullptr ? state.Services->Get() : nullptr;
}

VARIANT Int32(LONG Value) {
  VARIANT variant{};
  variant.vt = VT_I4;
  variant.lVal = Value;
  return variant;
}

// The window's own accessible object, not its frame (OBJID_WINDOW).
constexpr DWORD kClient = static_cast<DWORD>(OBJID_CLIENT);

// The name each marked window was given, as asked for: marks come off only where they were put.
std::map<HWND, std::wstring>& MarkedNames() { return CurrentPlatform().MarkedNames; }

}  // namespace

void AnnounceLiveRegion(HWND Window, const std::wstring& Text) {
  if (IAccPropServices* services = Services(true)) {
    // Each mark is worth having on its own, so a refused one does not stop the others. The name
    // is given outright: the standard accessible object of a window class that Windows does not
    // know need not take the window text for its name.
    services->SetHwndProp(Window, kClient, CHILDID_SELF, kLiveSettingProperty, Int32(kPolite));
    services->SetHwndProp(Window, kClient, CHILDID_SELF, kRoleProperty,
                          Int32(ROLE_SYSTEM_STATICTEXT));
    services->SetHwndPropStr(Window, kClient, CHILDID_SELF, kNameProperty, Text.c_str());
    MarkedNames()[Window] = Text;
  }
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Window, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(kLiveRegionChanged, Window, OBJID_CLIENT, CHILDID_SELF);
}

void NameLiveRegion(HWND Window, const std::wstring& Text) {
  const auto marked = MarkedNames().find(Window);
  if (marked == MarkedNames().end() || marked->second == Text) return;
  Services(false)->SetHwndPropStr(Window, kClient, CHILDID_SELF, kNameProperty, Text.c_str());
  marked->second = Text;
}

void UnmarkLiveRegion(HWND Window) {
  // Outside a session no window is marked.
  if (LivePlatform() == nullptr || MarkedNames().erase(Window) == 0) return;
  const MSAAPROPID marks[] = {kLiveSettingProperty, kRoleProperty, kNameProperty};
  Services(false)->ClearHwndProps(Window, kClient, CHILDID_SELF, marks, 3);
}

}  // namespace win32
