// Tests of the Win32 back end's process-wide parts: resources and the executable's title.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Backend.h"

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

}  // namespace
