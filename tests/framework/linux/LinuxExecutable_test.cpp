// Tests of what the Linux system layer tells toolkits of the executable: its title and its
// embedded resources.
#include <gtest/gtest.h>

#include "Backend.h"

namespace {

TEST(LinuxExecutable, TitleIsTheProgramsFileName) {
  EXPECT_EQ(backend::ExecutableTitle(), "framework_linux_tests");
}

TEST(LinuxExecutable, ResourcesAreFoundByTheirExactName) {
  static const char data[] = "object Form9: TForm9\nend\n";
  backend::RegisterResource("TFORM9", data);
  EXPECT_EQ(backend::FindResourceData("TFORM9").data(), data);
  EXPECT_EQ(backend::FindResourceData("TFORM9"), data);
  EXPECT_TRUE(backend::FindResourceData("TFORM8").empty());
  EXPECT_TRUE(backend::FindResourceData("TFORM").empty());
}

}  // namespace
