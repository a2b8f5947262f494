// Tests of the Win32 back end's process-wide parts: resources, the executable's title, errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Backend.h"
#include "Identity.h"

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
