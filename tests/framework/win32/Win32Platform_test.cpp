// Tests of the Win32 back end's process-wide parts: resources, the executable's title, errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Backend.h"
#include "Framework.h"
#include "Identity.h"
#include "SystemError.h"

namespace {

TEST(Win32Platform, ExecutableTitleIsTheFileNameWithoutFolderOrExtension) {
  EXPECT_EQ(backend::ExecutableTitle(), "framework_win32_tests");
}

TEST(Win32Platform, ResourcesAreFoundByNameWhateverTheCase) {
  std::ifstream file(STOPWATCH_FORM_FILE, std::ios::binary);
  ASSERT_TRUE(file) << STOPWATCH_FORM_FILE;
  const std::string expected{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(backend::FindResourceData("TFORM1"), expected);
  EXPECT_EQ(backend::FindResourceData("tForm1"), expected);
}

TEST(Win32Platform, MissingResourceGivesNothing) {
  EXPECT_TRUE(backend::FindResourceData("TFORM2").empty());
  // MAINICON is there, but as an icon group: not a data resource.
  EXPECT_TRUE(backend::FindResourceData("MAINICON").empty());
}

// A Win32 call that fails is reported with the system's own reason: here the form's class, which
// another part of the process registered first.
TEST(Win32Platform, AFailedCallIsReportedWithTheSystemsReason) {
  WNDCLASSEXW taken{};
  taken.cbSize = sizeof(taken);
  taken.lpfnWndProc = DefWindowProcW;
  taken.hInstance = GetModuleHandleW(nullptr);
  taken.lpszClassName = L"TForm";
  ASSERT_NE(RegisterClassExW(&taken), 0);
  std::string message;
  try {
    backend::InitializePlatform();
  } catch (const EPlatformError& e) {
    message = e.what();
  }
  backend::FinalizePlatform();
  UnregisterClassW(L"TForm", GetModuleHandleW(nullptr));
  EXPECT_EQ(message, "The program's window classes could not be registered with Windows: " +
                         windows::SystemReason(ERROR_CLASS_ALREADY_EXISTS) + ".");
}

TEST(Win32Platform, ErrorsGoToAnAttachedErrorOutputInsteadOfAMessageBox) {
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 4096));
  HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, write_end);
  // A message box here would wait for a click and the test would never end.
  backend::ReportError("The form definition TFORM1 is missing from the program.");
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(write_end);

  char text[256] = {};
  DWORD read = 0;
  ReadFile(read_end, text, sizeof(text) - 1, &read, nullptr);
  CloseHandle(read_end);
  EXPECT_EQ(std::string(text, read),
            std::string(identity::kMessagePrefix) +
                "The form definition TFORM1 is missing from the program.\n");
}

}  // namespace
