// Tests of the Win32 clipboard where another program holds it open: a few short retries, then
// one line on standard error, and the clipboard left as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "Backend.h"
#include "Identity.h"
#include "TestForm.h"

namespace {

// Holds the clipboard open from a thread and window of its own, as another program does, for
// as long as it lives.
class HeldClipboard {
 public:
  HeldClipboard() {
    thread_ = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
    WaitForSingleObject(opened_, INFINITE);
  }
  ~HeldClipboard() {
    SetEvent(release_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(opened_);
    CloseHandle(release_);
  }
  HeldClipboard(const HeldClipboard&) = delete;
  HeldClipboard& operator=(const HeldClipboard&) = delete;

  bool held = false;

 private:
  static DWORD WINAPI Hold(void* parameter) {
    auto& self = *static_cast<HeldClipboard*>(parameter);
    HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    self.held = OpenClipboard(owner) != 0;
    if (self.held) {
      EmptyClipboard();
      constexpr wchar_t kText[] = L"held";
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(kText));
      std::memcpy(GlobalLock(memory), kText, sizeof(kText));
      GlobalUnlock(memory);
      SetClipboardData(CF_UNICODETEXT, memory);
    }
    SetEvent(self.opened_);
    WaitForSingleObject(self.release_, INFINITE);
    if (self.held) CloseClipboard();
    DestroyWindow(owner);
    return 0;
  }

  HANDLE opened_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread_ = nullptr;
};

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The clipboard is the platform's: its owner window lives as long as the platform does.
using Win32Clipboard = PlatformTest;

TEST_F(Win32Clipboard, ClipboardHeldOpenElsewhereFailsQuietlyAfterRetries) {
  {
    HeldClipboard other;
    ASSERT_TRUE(other.held);
    testing::internal::CaptureStderr();
    const DWORD started = GetTickCount();
    Clipboard()->SetAsText("12.345");
    const DWORD took = GetTickCount() - started;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(identity::kMessagePrefix) +
                  "the clipboard cannot be had: nothing was copied.\n");
    // It tried again between its attempts, and gave up: no wait for good, no message box.
    EXPECT_GE(took + 30, (backend::kClipboardAttempts - 1) * backend::kClipboardRetryMs);
  }
  EXPECT_EQ(ClipboardText(), L"held");
  // Once the clipboard is free again, a copy takes it, and says nothing.
  testing::internal::CaptureStderr();
  Clipboard()->SetAsText("12.345");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ClipboardText(), L"12.345");
}

}  // namespace
