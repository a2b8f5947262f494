// The Win32 back end's clipboard: CF_UNICODETEXT, put through a window of its own made at the
// first copy.
#include <cstring>

#include "Win32Backend.h"

namespace win32 {
namespace {

// The clipboard's owner: EmptyClipboard gives the clipboard to the window that opened it, and
// SetClipboardData fails without one. A message-only window, never shown; it goes with the
// session, and what it put on the clipboard stays there (CF_UNICODETEXT is given as data, not
// rendered by its owner on request).
// None outside a session.
HWND ClipboardOwner() {
  Platform* state = LivePlatform();
  if (state == nullptr) return nullptr;
  if (state->ClipboardOwner == nullptr)
    state->ClipboardOwner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
  return state->ClipboardOwner;
}

// The text in memory the clipboard can take, or null.
HGLOBAL NewClipboardText(const std::wstring& Text) {
  const size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return nullptr;
  void* data = GlobalLock(memory);
  if (data == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(data, Text.c_str(), bytes);
  GlobalUnlock(memory);
  return memory;
}

}  // namespace
}  // namespace win32

bool backend::PutClipboardText(const std::string& Text) {
  const std::wstring text = win32::Widen(Text);
  HWND owner = win32::ClipboardOwner();
  if (owner == nullptr) return false;
  // Another program may hold the clipboard open for a moment: try again shortly.
  for (int attempt = 1; !OpenClipboard(owner); ++attempt) {
    if (attempt == kClipboardAttempts) return false;
    Sleep(kClipboardRetryMs);
  }
  bool put = false;
  if (EmptyClipboard()) {
    if (HGLOBAL memory = win32::NewClipboardText(text)) {
      // The clipboard owns the memory once it took it.
      put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!put) GlobalFree(memory);
    }
  }
  CloseClipboard();
  return put;
}
