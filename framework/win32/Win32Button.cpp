// The Win32 button: the system push button, whose click WM_COMMAND names by its control ID.
#include <map>

#include "SystemError.h"
#include "Win32Backend.h"

namespace win32 {
namespace {

// The push buttons' control IDs start above IDOK and IDCANCEL, which the dialog keyboard
// handling sends for Enter and Esc, so that neither is taken for one of our buttons; a freed ID
// is given out again, so they stay in the 16 bits WM_COMMAND carries.
constexpr int kFirstButtonId = 100;

int NewButtonId(TButton& Button) {
  std::map<int, TButton*>& buttons = CurrentPlatform().Buttons;
  int id = kFirstButtonId;
  for (const auto& entry : buttons) {
    if (entry.first != id) break;
    ++id;
  }
  buttons.emplace(id, &Button);
  return id;
}

void ForgetButtonId(int Id) {
  if (Platform* state = LivePlatform()) state->Buttons.erase(Id);
}

class ButtonPeer : public backend::ControlPeer {
 public:
  explicit ButtonPeer(TButton& Button) : button_(Button), id_(NewButtonId(Button)) {
    SetLastError(0);
    window_.Attach(CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
        ParentWindow(Button), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
        GetModuleHandleW(nullptr), nullptr));
    if (window_.Get() == nullptr) {
      const DWORD error = GetLastError();
      ForgetButtonId(id_);
      throw EPlatformError(windows::WithSystemReason("A button could not be created.", error));
    }
  }
  ~ButtonPeer() override { ForgetButtonId(id_); }

  void* Handle() const override { return window_.Get(); }

  void Sync() override { SyncChild(window_.Get(), button_, font_); }

  void Repaint() override { RepaintNow(window_.Get()); }

 private:
  TButton& button_;
  const int id_;
  OwnedWindow window_;
  NativeFont font_;
};

}  // namespace

TButton* ButtonWithId(int Id) {
  const std::map<int, TButton*>& buttons = CurrentPlatform().Buttons;
  const auto found = buttons.find(Id);
  return found != buttons.end() ? found->second : nullptr;
}

}  // namespace win32

std::unique_ptr<backend::ControlPeer> backend::NewButtonPeer(TButton& Button) {
  return std::make_unique<win32::ButtonPeer>(Button);
}
